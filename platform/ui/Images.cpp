#include "Images.h"

#include <QCache>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QThreadPool>
#include <atomic>
#include <future>
#include <memory>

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

// How many Holds name each picture.
QHash<QString, int> &held()
{
    static QHash<QString, int> counts;
    return counts;
}

void dropUnused()
{
    for (auto it = inUse().begin(); it != inUse().end();) {
        if (it->isDetached() && !held().contains(it.key()))
            it = inUse().erase(it);
        else
            ++it;
    }
}

// Decodes so far, by name; decodes ahead run on workers.
struct DecodeCounts
{
    QMutex mutex;
    QHash<QString, int> counts;
};

DecodeCounts &decodeCounts()
{
    static DecodeCounts counts;
    return counts;
}

QImage load(const QString &name)
{
    QImage image;
    if (!name.isEmpty() && QFile::exists(pathFor(name))) {
        {
            DecodeCounts &decoded = decodeCounts();
            QMutexLocker lock(&decoded.mutex);
            ++decoded.counts[name];
        }
        image.load(pathFor(name));
        // Pictures are drawn at twice their size in points.
        image.setDevicePixelRatio(2.0);
    }
    return image;
}

// A decode asked for ahead: whoever claims it first does it, the worker or named(); so named()
// never waits for a worker that has not started (the pool may be busy with other work).
struct Ahead
{
    QString name;
    std::atomic<bool> claimed = false;
    std::promise<QImage> promise;
    std::shared_future<QImage> result = promise.get_future().share();
};

// Decodes started by decodeAhead() and not yet taken by named().
QHash<QString, std::shared_ptr<Ahead>> &pending()
{
    static QHash<QString, std::shared_ptr<Ahead>> decodes;
    return decodes;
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
    const auto ahead = pending().find(name);
    QImage image;
    if (ahead != pending().end()) {
        const std::shared_ptr<Ahead> decode = *ahead;
        pending().erase(ahead);
        image = decode->claimed.exchange(true) ? decode->result.get() : load(name);
    } else {
        image = load(name);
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

void Images::decodeAhead(const QStringList &names)
{
    for (const QString &name : names) {
        if (name.isEmpty() || kept().contains(name) || inUse().contains(name) || pending().contains(name))
            continue;
        auto decode = std::make_shared<Ahead>();
        decode->name = name;
        pending().insert(name, decode);
        QThreadPool::globalInstance()->start([decode] {
            if (!decode->claimed.exchange(true))
                decode->promise.set_value(load(decode->name));
        });
    }
}

Images::Hold::Hold(const QStringList &names)
    : m_names(names)
{
    for (const QString &name : m_names)
        ++held()[name];
}

Images::Hold::~Hold()
{
    for (const QString &name : m_names) {
        const auto it = held().find(name);
        if (it != held().end() && --*it <= 0)
            held().erase(it);
    }
}

int Images::decodes(const QString &name)
{
    DecodeCounts &decoded = decodeCounts();
    QMutexLocker lock(&decoded.mutex);
    return decoded.counts.value(name);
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
