#pragma once

#include <QString>

// The application's localized texts: a strings table of the main bundle (an XML property list
// whose root dictionary maps keys to texts), the default table being "Localizable.strings".
// The deployment supplies the texts.
class LocalizedStrings
{
public:
    // The text under the key, or `defaultValue` when the table lacks the key or the table
    // itself is missing or damaged.
    static QString lookup(const QString &key, const QString &defaultValue = QString(),
                          const QString &table = QString());
};
