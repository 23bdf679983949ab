#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

class Button;
class ImageView;
class QObject;

// Picture loading and scaling: a download kept in the cache folder "images", or loading into an
// image view or a button with a placeholder; both asynchronous.
class ImageObject
{
public:
    using Done = std::function<void(const QImage &picture)>;
    // The picture stored under the name in "images", else downloaded in the background, stored
    // and decoded, at its full size (see PictureStore). `done` hears it on the main thread after
    // this call returns, unless the receiver has gone by then: a null picture when the download
    // fails, does not decode or claims a size too large to hold; then nothing is stored. An
    // address that failed is not asked for again while the receiver lives.
    static void getUIImageFromUrl(const QString &address, const QString &cacheName, QObject *receiver, Done done);
    // The placeholder at once, then the picture decoded for the view's or button's size as it
    // is when the picture arrives (see ImageDownloader).
    static void setImageForUIImageView(const QString &address, ImageView *imageView, const QImage &placeholder);
    static void setImageForUIButton(const QString &address, Button *button, const QImage &placeholder,
                                    bool isBackgroundImage);
    static QImage scaleImage(const QImage &image, float scale);
    static QImage reSizeImage(const QImage &image, const QSize &size);

    static const char *const CacheFolder; // "images"
};
