#pragma once

#include <QCborMap>
#include <QJsonObject>
#include <QString>
#include <optional>

// Our archive format for dictionaries: one CBOR map per file, written atomically. A file that
// is missing or damaged, or that is not the program's own (a link in its place), reads as absent.
class KeyedArchive
{
public:
    static QByteArray encode(const QCborMap &root);
    static std::optional<QCborMap> decode(const QByteArray &bytes);

    // False when the file could not be written whole; the earlier file then stays as it was.
    static bool writeFile(const QString &path, const QCborMap &root, bool ownerOnly = false);
    static std::optional<QCborMap> readFile(const QString &path);

    // JSON objects under one key of the root map.
    static QByteArray archiveObject(const QString &key, const QJsonObject &object);
    static std::optional<QJsonObject> unarchiveObject(const QByteArray &bytes, const QString &key);
};
