#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

// Reads XML property lists (dict, array, string, integer, real, true, false, date, data).
class PropertyList
{
public:
    static std::optional<QVariant> parse(const QByteArray &xml);
    // The root dictionary of the file; empty when the file is missing, damaged or not a dict.
    static QVariantMap readDictionary(const QString &path);
};
