#pragma once

#include <QByteArray>
#include <QString>

class Base64
{
public:
    Base64() = delete;

    // Standard base64 (line breaks allowed, at most two "=" at the end, padded length a multiple
    // of four); an empty or malformed text gives empty data.
    static QByteArray decodeString(const QString &text);
};
