#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class Button;
class ImageView;

// Picture loading and scaling: a blocking download kept in the cache folder "images", or
// asynchronous loading into an image view or a button with a placeholder.
class ImageObject
{
public:
    // The picture stored under the name in "images", else downloaded now (the caller waits),
    // stored and returned, at its full size. A null picture when the download fails, does not
    // decode or claims a size too large to hold; then nothing is stored.
    static QImage getUIImageFromUrl(const QString &address, const QString &cacheName);
    // The placeholder at once, then the picture decoded for the view's or button's size as it
    // is when the picture arrives (see ImageDownloader).
    static void setImageForUIImageView(const QString &address, ImageView *imageView, const QImage &placeholder);
    static void setImageForUIButton(const QString &address, Button *button, const QImage &placeholder,
                                    bool isBackgroundImage);
    static QImage scaleImage(const QImage &image, float scale);
    static QImage reSizeImage(const QImage &image, const QSize &size);

    static const char *const CacheFolder; // "images"
};
