/*
 * Hands picture loading to PictureStore and ImageDownloader and scales decoded pictures with
 * QPainter. The loading calls only forward. They pick the size, either the full size through an
 * empty QSize or the target's own, and wrap the caller's setter. scaleImage only rounds the new
 * size and leaves the drawing to reSizeImage.
 */
#include "ImageObject.h"

#include "Button.h"
#include "ImageDownloader.h"
#include "ImageView.h"
#include "PictureStore.h"

#include <QPainter>
#include <cmath>

const char *const ImageObject::CacheFolder = "images";

void ImageObject::getUIImageFromUrl(const QString &address, const QString &cacheName, QObject *receiver, Done done)
{
    // Without a callback nothing would hear the picture, so nothing is fetched.
    if (!done)
        return;
    PictureStore::shared().fetch(address, cacheName, QSize(), receiver, receiver,
                                 [done = std::move(done)](const PictureStore::Picture &picture) { done(picture.image); });
}

void ImageObject::setImageForUIImageView(const QString &address, ImageView *imageView, const QImage &placeholder)
{
    if (!imageView)
        return;
    ImageDownloader::shared().setImage(imageView, address, placeholder,
                                       [imageView](const QImage &image) { imageView->setImage(image); });
}

void ImageObject::setImageForUIButton(const QString &address, Button *button, const QImage &placeholder,
                                      bool isBackgroundImage)
{
    if (!button)
        return;
    ImageDownloader::shared().setImage(button, address, placeholder, [button, isBackgroundImage](const QImage &image) {
        // Both states get the same picture, so the button keeps its look while pressed.
        for (Button::State state : {Button::State::Normal, Button::State::Highlighted}) {
            if (isBackgroundImage)
                button->setBackgroundImage(image, state);
            else
                button->setImage(image, state);
        }
    });
}

QImage ImageObject::scaleImage(const QImage &image, float scale)
{
    // Each side rounds half away from zero: 101 x 51 at 0.5 gives 51 x 26.
    const QSize size(int(std::lround(image.width() * scale)), int(std::lround(image.height() * scale)));
    return reSizeImage(image, size);
}

QImage ImageObject::reSizeImage(const QImage &image, const QSize &size)
{
    // A null picture, or a side of zero or less as at scale 0, gives a null image.
    if (image.isNull() || size.isEmpty())
        return QImage();
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    // Filled transparent first so a picture with transparency keeps it; the picture is stretched
    // to the size without keeping its ratio.
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), size), image);
    return out;
}
