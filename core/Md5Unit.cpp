/*
 * Hashes a text with Qt's QCryptographicHash and returns the digest as hex.
 */
#include "Md5Unit.h"

#include <QCryptographicHash>

QString Md5Unit::Md5HexDigest(const QString &text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}
