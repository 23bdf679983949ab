#include "ImageObject.h"

#include "BlockingFetch.h"
#include "Button.h"
#include "FileCache.h"
#include "ImageDownloader.h"
#include "ImageView.h"

#include <QFile>
#include <QPainter>
#include <cmath>

const char *const ImageObject::CacheFolder = "images";

QImage ImageObject::getUIImageFromUrl(const QString &address, const QString &cacheName)
{
    const QString folder = QString::fromLatin1(CacheFolder);
    if (FileCache::HasCached(folder, cacheName)) {
        QFile file(FileCache::GetFilePath(folder, cacheName));
        if (file.open(QIODevice::ReadOnly)) {
            const QImage stored = ImageDownloader::decode(file.readAll(), QSize());
            if (!stored.isNull())
                return stored;
        }
        // A damaged file is fetched again and replaced.
    }
    if (address.isEmpty())
        return QImage();
    const FetchResult result = BlockingFetch::get(address);
    if (!result.ok)
        return QImage();
    // Full size, but a picture that claims more than can be held is refused before it is read.
    const QImage image = ImageDownloader::decode(result.data, QSize());
    if (image.isNull())
        return QImage();
    FileCache::Set(folder, cacheName, result.data);
    return image;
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
    const QSize size(int(std::lround(image.width() * scale)), int(std::lround(image.height() * scale)));
    return reSizeImage(image, size);
}

QImage ImageObject::reSizeImage(const QImage &image, const QSize &size)
{
    if (image.isNull() || size.isEmpty())
        return QImage();
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), size), image);
    return out;
}
