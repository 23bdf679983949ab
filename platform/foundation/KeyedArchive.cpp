/*
 * Wraps a CBOR map behind a fixed marker and reads it back, in memory and in files. Decode refuses
 * bytes that lack the marker or whose body is not a map, and every reader here inherits that
 * refusal as nullopt. JSON objects are stored as a map under one key of the root.
 */
#include "KeyedArchive.h"

#include "FileWriter.h"
#include "OwnFile.h"

#include <QCborStreamReader>
#include <QCborValue>

namespace {
// Marks our files so that a stray file of another kind is not taken for an archive.
const QByteArray kMagic = QByteArrayLiteral("PCKA1\n");
}

QByteArray KeyedArchive::encode(const QCborMap &root)
{
    return kMagic + QCborValue(root).toCbor();
}

std::optional<QCborMap> KeyedArchive::decode(const QByteArray &bytes)
{
    if (!bytes.startsWith(kMagic))
        return std::nullopt;
    QCborParserError error;
    const QByteArray body = bytes.mid(kMagic.size());
    const QCborValue value = QCborValue::fromCbor(body, &error);
    // Well-formed CBOR that is not a map, such as an array or a number, is refused here just like
    // damaged bytes.
    if (error.error != QCborError::NoError || !value.isMap())
        return std::nullopt;
    return value.toMap();
}

bool KeyedArchive::writeFile(const QString &path, const QCborMap &root, bool ownerOnly)
{
    return FileWriter::write(path, encode(root), ownerOnly ? FileWriter::Access::Private : FileWriter::Access::Shared);
}

std::optional<QCborMap> KeyedArchive::readFile(const QString &path)
{
    // Never through a link: another account's link would hand us someone else's file.
    const auto bytes = OwnFile::read(path);
    if (!bytes)
        return std::nullopt;
    return decode(*bytes);
}

QByteArray KeyedArchive::archiveObject(const QString &key, const QJsonObject &object)
{
    QCborMap root;
    root.insert(key, QCborValue::fromJsonValue(object));
    return encode(root);
}

std::optional<QJsonObject> KeyedArchive::unarchiveObject(const QByteArray &bytes, const QString &key)
{
    const auto root = decode(bytes);
    if (!root)
        return std::nullopt;
    const QCborValue value = root->value(key);
    // A missing key reads as undefined, not a map, so it yields nullopt rather than an empty
    // object.
    if (!value.isMap())
        return std::nullopt;
    return value.toMap().toJsonObject();
}
