#include "PageTestKit.h"

#include "ScreenshotCheck.h"

#include "Device.h"
#include "Geometry.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QPainter>
#include <QSaveFile>
#include <QTest>
#include <QWidget>

namespace {
// Counts every event delivered on the main thread while it lives.
class EventCounter : public QObject
{
public:
    // The core application: loader tests run without widgets.
    EventCounter() { QCoreApplication::instance()->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *) override
    {
        ++count;
        return false;
    }
};
}

void PageTestKit::useScreen(const QSize &points, const QString &systemVersion)
{
    Device::setScreenSize(points);
    Device::setSystemVersion(systemVersion);
}

QRectF PageTestKit::frame(const QWidget *view)
{
    return frameOf(view);
}

QString PageTestKit::screenshot(QWidget *widget, const QString &name)
{
    return saveScreenshot(drawScreenshot(widget), name);
}

QImage PageTestKit::drawScreenshot(QWidget *widget)
{
    QImage image(widget->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    QPainter painter(&image);
    widget->render(&painter);
    painter.end();
    return image;
}

QString PageTestKit::saveScreenshot(const QImage &image, const QString &name)
{
    QString dir = qEnvironmentVariable("PORTAL_SCREENS_DIR");
    if (dir.isEmpty())
        dir = QDir::currentPath() + QStringLiteral("/screens");
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    // Written whole or not at all: a picture being looked at, or written by another run of the
    // same test, is never seen half done.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && image.save(&file, "PNG"))
        file.commit();
    return path;
}

bool PageTestKit::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    // The event loop waits for the next event rather than the thread sleeping between looks:
    // a page whose work comes in many small steps (the web engine's) is not held up by the wait.
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() >= timeoutMs)
            return condition();
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

bool PageTestKit::waitForIdle(int quietMs, int timeoutMs)
{
    EventCounter counter;
    QElapsedTimer total;
    QElapsedTimer quiet;
    total.start();
    quiet.start();
    int seen = counter.count;
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (counter.count != seen) {
            seen = counter.count;
            quiet.restart();
        } else if (quiet.elapsed() >= quietMs) {
            return true;
        }
        if (total.elapsed() >= timeoutMs)
            return false;
        // A short nap between rounds; timers due meanwhile fire in the next one.
        QTest::qSleep(1);
    }
}

QByteArray PageTestKit::png(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool PageTestKit::canBeSeen(QWidget *widget)
{
    if (!widget || !widget->isVisible())
        return false;
    QWidget *window = widget->window();
    const QRect area(widget->mapTo(window, QPoint()), widget->size());
    auto draw = [](QWidget *source, const QRegion &region, QWidget::RenderFlags flags) {
        QImage image(region.boundingRect().size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        source->render(&image, QPoint(), region, flags);
        return image;
    };
    // What the widget draws on its own, and the window at its place with it and without it.
    const QImage ink = draw(widget, QRegion(widget->rect()), QWidget::DrawChildren);
    const QImage with = draw(window, QRegion(area), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    widget->hide();
    const QImage without = draw(window, QRegion(area), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    widget->show();

    qsizetype inked = 0, shown = 0;
    for (int y = 0; y < ink.height(); ++y) {
        for (int x = 0; x < ink.width(); ++x) {
            if (qAlpha(ink.pixel(x, y)) < 128)
                continue;
            ++inked;
            if (with.pixel(x, y) != without.pixel(x, y))
                ++shown;
        }
    }
    return inked > 0 && shown * 10 >= inked * 9;
}
