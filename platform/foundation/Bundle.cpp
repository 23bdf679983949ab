#include "Bundle.h"

#include "PropertyList.h"

namespace {
QString &configOverride()
{
    static QString path;
    return path;
}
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
}

QString Bundle::configPath()
{
    return configOverride().isEmpty() ? QStringLiteral(":/bundle/config.plist") : configOverride();
}
