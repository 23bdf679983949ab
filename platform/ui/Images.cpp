#include "Images.h"

#include <QFile>
#include <QHash>

namespace {
QString pathFor(const QString &name)
{
    return QStringLiteral(":/bundle/images/") + name + QStringLiteral(".png");
}
}

QImage Images::named(const QString &name)
{
    static QHash<QString, QImage> cache;
    const auto it = cache.constFind(name);
    if (it != cache.constEnd())
        return *it;
    QImage image;
    if (!name.isEmpty() && QFile::exists(pathFor(name))) {
        image.load(pathFor(name));
        // Pictures are drawn at twice their size in points.
        image.setDevicePixelRatio(2.0);
    }
    cache.insert(name, image);
    return image;
}

bool Images::exists(const QString &name)
{
    return !name.isEmpty() && QFile::exists(pathFor(name));
}
