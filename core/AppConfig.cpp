#include "AppConfig.h"

#include "Bundle.h"
#include "PropertyList.h"

QVariantMap AppConfig::read()
{
    return PropertyList::readDictionary(Bundle::pathForResource(QStringLiteral("config"), QStringLiteral("plist")));
}

QString AppConfig::value(const QString &key)
{
    const QVariant v = read().value(key);
    return v.isValid() ? v.toString() : QString();
}

QString AppConfig::desKey()
{
    return value(QStringLiteral("DesKey"));
}
