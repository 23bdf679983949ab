#include "Images.h"

#include <QCache>
#include <QFile>
#include <QHash>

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

// Large pictures, shared by the views that show them and dropped once none does.
QHash<QString, QImage> &inUse()
{
    static QHash<QString, QImage> pictures;
    return pictures;
}

void dropUnused()
{
    for (auto it = inUse().begin(); it != inUse().end();) {
        if (it->isDetached())
            it = inUse().erase(it);
        else
            ++it;
    }
}
}

QImage Images::named(const QString &name)
{
    dropUnused();
    if (const QImage *image = kept().object(name))
        return *image;
    const auto shown = inUse().constFind(name);
    if (shown != inUse().constEnd())
        return *shown;
    QImage image;
    if (!name.isEmpty() && QFile::exists(pathFor(name))) {
        image.load(pathFor(name));
        // Pictures are drawn at twice their size in points.
        image.setDevicePixelRatio(2.0);
    }
    if (image.sizeInBytes() <= LargestKeptBytes)
        kept().insert(name, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes()));
    else
        inUse().insert(name, image);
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
    inUse().clear();
}
