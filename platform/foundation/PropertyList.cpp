/*
 * Parses an XML property list by recursive descent over a QXmlStreamReader: parse checks for the
 * plist root, then readValue dispatches on each element's name to readDict, readArray or a scalar
 * conversion. An unknown element, an unreadable integer or real, or a dict entry not led by a key
 * fails the whole parse with nullopt; readDictionary wraps this for a file.
 */
#include "PropertyList.h"

#include <QDateTime>
#include <QFile>
#include <QXmlStreamReader>

namespace {
// Declared ahead because dictionaries and arrays recurse into it.
std::optional<QVariant> readValue(QXmlStreamReader &xml);

std::optional<QVariant> readDict(QXmlStreamReader &xml)
{
    QVariantMap map;
    // Returns false on the dict's end element, leaving the reader there as readValue promises its
    // caller.
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("key"))
            return std::nullopt;
        const QString key = xml.readElementText();
        // A key with no value after it, as in a dict ending on a key, fails the parse.
        if (!xml.readNextStartElement())
            return std::nullopt;
        auto value = readValue(xml);
        if (!value)
            return std::nullopt;
        // A repeated key keeps the value read last, since insert replaces.
        map.insert(key, *value);
    }
    return QVariant(map);
}

std::optional<QVariant> readArray(QXmlStreamReader &xml)
{
    QVariantList list;
    while (xml.readNextStartElement()) {
        auto value = readValue(xml);
        if (!value)
            return std::nullopt;
        list.append(*value);
    }
    return QVariant(list);
}

// Called with the reader on a value's start element; leaves it on that element's end.
std::optional<QVariant> readValue(QXmlStreamReader &xml)
{
    const auto name = xml.name();
    if (name == QLatin1String("dict"))
        return readDict(xml);
    if (name == QLatin1String("array"))
        return readArray(xml);
    if (name == QLatin1String("string"))
        return QVariant(xml.readElementText());
    if (name == QLatin1String("integer")) {
        bool ok = false;
        const qlonglong n = xml.readElementText().trimmed().toLongLong(&ok);
        return ok ? std::optional<QVariant>(QVariant(n)) : std::nullopt;
    }
    if (name == QLatin1String("real")) {
        bool ok = false;
        const double d = xml.readElementText().trimmed().toDouble(&ok);
        return ok ? std::optional<QVariant>(QVariant(d)) : std::nullopt;
    }
    if (name == QLatin1String("true") || name == QLatin1String("false")) {
        const bool b = name == QLatin1String("true");
        xml.skipCurrentElement();
        return QVariant(b);
    }
    // A date that does not parse gives an invalid QDateTime rather than a failure.
    if (name == QLatin1String("date"))
        return QVariant(QDateTime::fromString(xml.readElementText().trimmed(), Qt::ISODate));
    if (name == QLatin1String("data"))
        return QVariant(QByteArray::fromBase64(xml.readElementText().toLatin1()));
    return std::nullopt;
}
}

std::optional<QVariant> PropertyList::parse(const QByteArray &bytes)
{
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("plist"))
        return std::nullopt;
    // Only the first element under plist is read.
    if (!xml.readNextStartElement())
        return std::nullopt;
    auto value = readValue(xml);
    if (!value || xml.hasError())
        return std::nullopt;
    return value;
}

QVariantMap PropertyList::readDictionary(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const auto value = parse(file.readAll());
    // A root that is not a dict converts to an empty map.
    return value ? value->toMap() : QVariantMap();
}
