/*
 * Resolves resource paths under the compiled-in prefix and reads the information dictionary once,
 * under a mutex. A "config" plist goes through configPath, so setConfigPath's override applies to
 * it. Each override bumps a generation counter, which configGeneration returns. Each dictionary
 * read bumps the count that infoReads returns.
 */
#include "Bundle.h"

#include "PropertyList.h"

#include <QMutex>
#include <atomic>

namespace {
QString &configOverride()
{
    static QString path;
    return path;
}

std::atomic<quint64> g_configGeneration{0};
std::atomic<int> g_infoReads{0};

QVariantMap readInfo()
{
    ++g_infoReads;
    return PropertyList::readDictionary(QStringLiteral(":/bundle/Info.plist"));
}
}

QString Bundle::pathForResource(const QString &name, const QString &type)
{
    if (name == QLatin1String("config") && type == QLatin1String("plist"))
        return configPath();
    // Any other resource sits under the prefix, and an empty type adds no dot: ("about", "") gives
    // ":/bundle/about".
    return QStringLiteral(":/bundle/") + name + (type.isEmpty() ? QString() : QLatin1Char('.') + type);
}

QVariant Bundle::infoValue(const QString &key)
{
    static QMutex mutex;
    static QVariantMap info;
    QMutexLocker lock(&mutex);
    // A read that found nothing (the resources not yet there) is not kept.
    if (info.isEmpty())
        info = readInfo();
    return info.value(key);
}

int Bundle::infoReads()
{
    return g_infoReads;
}

void Bundle::setConfigPath(const QString &path)
{
    configOverride() = path;
    ++g_configGeneration;
}

QString Bundle::configPath()
{
    return configOverride().isEmpty() ? QStringLiteral(":/bundle/config.plist") : configOverride();
}

quint64 Bundle::configGeneration()
{
    return g_configGeneration;
}
