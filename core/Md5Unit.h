#pragma once

#include <QString>

class Md5Unit
{
public:
    Md5Unit() = delete;

    // MD5 of the text's UTF-8 bytes as 32 lower-case hex digits.
    static QString Md5HexDigest(const QString &text);
};
