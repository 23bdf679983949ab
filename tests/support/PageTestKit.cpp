#include "PageTestKit.h"

#include "Device.h"
#include "Geometry.h"

#include <QDir>
#include <QPainter>
#include <QSaveFile>
#include <QTest>
#include <QWidget>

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
    QString dir = qEnvironmentVariable("PORTAL_SCREENS_DIR");
    if (dir.isEmpty())
        dir = QDir::currentPath() + QStringLiteral("/screens");
    QDir().mkpath(dir);
    QImage image(widget->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    QPainter painter(&image);
    widget->render(&painter);
    painter.end();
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
    return QTest::qWaitFor(condition, timeoutMs);
}
