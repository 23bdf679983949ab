#include "Bundle.h"

#include "PropertyList.h"

#include <atomic>

namespace {
QString &configOverride()
{
    static QString path;
    return path;
}

std::atomic<quint64> g_configGeneration{0};
}

QString Bundle::pathForResource(const QString &name, const QString &type)
{
    if (name == QLatin1String("config") && type == QLatin1String("plist"))
        return configPath();
    return QStringLiteral(":/bundle/") + name + (type.isEmpty() ? QString() : QLatin1Char('.') + type);
}

QVariant Bundle::infoValue(const QString &key)
{
    return PropertyList::readDictionary(QStringLiteral(":/bundle/Info.plist")).value(key);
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
