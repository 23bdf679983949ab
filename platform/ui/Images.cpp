#include "Images.h"

#include <QCache>
#include <QFile>

namespace {
QString pathFor(const QString &name)
{
    return QStringLiteral(":/bundle/images/") + name + QStringLiteral(".png");
}

QCache<QString, QImage> &kept()
{
    static QCache<QString, QImage> cache(Images::KeptBytes);
    return cache;
}
}

QImage Images::named(const QString &name)
{
    if (const QImage *image = kept().object(name))
        return *image;
    QImage image;
    if (!name.isEmpty() && QFile::exists(pathFor(name))) {
        image.load(pathFor(name));
        // Pictures are drawn at twice their size in points.
        image.setDevicePixelRatio(2.0);
    }
    if (image.sizeInBytes() <= LargestKeptBytes)
        kept().insert(name, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes()));
    return image;
}

bool Images::exists(const QString &name)
{
    return !name.isEmpty() && QFile::exists(pathFor(name));
}

qint64 Images::keptBytes()
{
    return kept().totalCost();
}

void Images::clearKept()
{
    kept().clear();
}
