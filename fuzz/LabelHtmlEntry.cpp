#include "FuzzEntries.h"

#include "FileCache.h"
#include "ImageObject.h"
#include "TesseraAttributedLabel.h"
#include "TesseraAttributedLabelHtml.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QNetworkProxy>
#include <QPainter>
#include <QRegion>
#include <QSet>
#include <algorithm>
#include <limits>

namespace {
const double kWidth = 300;
const double kTallestDrawing = 2000;
// The label is laid out at its whole height and drawn as a screen shows it: only the lines in the
// first screenful are drawn, the rest are passed over as a scrolled label passes them.
const int kCanvasHeight = 320;

const QByteArray &smallPng()
{
    static const QByteArray png = [] {
        QImage image(6, 4, QImage::Format_ARGB32);
        image.fill(QColor(200, 80, 40));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }();
    return png;
}
}

int fuzzLabelHtml(const std::uint8_t *data, std::size_t size)
{
    // Should a picture slip past the cache, its download fails at once instead of going out.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 9));

    const QString html = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    // Every picture the label will ask for is already in the picture cache, under the name the
    // label asks for it by.
    const QString folder = QString::fromLatin1(ImageObject::CacheFolder);
    QSet<QString> stored;
    for (const QString &tag : TesseraAttributedLabelHtml::pictureTags(html)) {
        for (const QString &address : TesseraAttributedLabelHtml::pictureAddresses(tag)) {
            const QString name = TesseraAttributedLabelHtml::cacheName(address);
            if (TesseraAttributedLabelHtml::isFetchable(address) && !stored.contains(name)) {
                FileCache::Set(folder, name, smallPng());
                stored.insert(name);
            }
        }
    }

    {
        TesseraAttributedLabel label(QRect(0, 0, int(kWidth), 20));
        label.appendHtml(html, QImage());
        // The pictures are read from the cache in the background: they are let in before the
        // label is measured and drawn.
        while (label.hasPicturesOnTheirWay())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const QSizeF fits = label.sizeThatFits(QSizeF(kWidth, std::numeric_limits<double>::max()));
        const double height = std::clamp(fits.height(), 1.0, kTallestDrawing);
        label.setFrame(QRectF(0, 0, kWidth, height));
        // One canvas for every run: a fresh one costs more in page faults than the drawing.
        static QImage canvas(int(kWidth), kCanvasHeight, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::white);
        const QRegion screenful(0, 0, int(kWidth), kCanvasHeight);
        label.render(&canvas, QPoint(), screenful);
        // Links found away from the main thread arrive as posted work; let them in and draw again.
        QCoreApplication::sendPostedEvents();
        label.render(&canvas, QPoint(), screenful);
        label.numberOfDisplayedLines();
    }
    // The label hands the views it lets go of to deleteLater(); no event loop runs here to delete
    // them, and left alone they pile up as hidden top-level widgets that every later run pays for.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!stored.isEmpty())
        FileCache::RemoveDir(folder);
    return 0;
}
