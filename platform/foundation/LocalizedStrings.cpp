#include "LocalizedStrings.h"

#include "Bundle.h"
#include "PropertyList.h"

#include <QHash>
#include <QVariantMap>

QString LocalizedStrings::lookup(const QString &key, const QString &defaultValue, const QString &table)
{
    // Tables are part of the program and never change while it runs: read each once.
    static QHash<QString, QVariantMap> tables;
    const QString name = table.isEmpty() ? QStringLiteral("Localizable") : table;
    auto it = tables.find(name);
    if (it == tables.end())
        it = tables.insert(name, PropertyList::readDictionary(Bundle::pathForResource(name, QStringLiteral("strings"))));
    const QVariant text = it->value(key);
    return text.typeId() == QMetaType::QString ? text.toString() : defaultValue;
}
