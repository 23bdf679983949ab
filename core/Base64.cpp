/*
 * Checks a base64 text strictly before decoding, since QByteArray::fromBase64 alone skips invalid
 * characters instead of refusing them.
 */
#include "Base64.h"

namespace {
bool isBase64Symbol(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')
           || c == u'+' || c == u'/';
}
}

QByteArray Base64::decodeString(const QString &text)
{
    QString s = text;
    // Line breaks go before the length check, so "QUJD\nRA==" counts as eight symbols.
    s.remove(QStringLiteral("\r\n"));
    s.remove(u'\n');
    if (s.isEmpty() || s.size() % 4 != 0)
        return {};
    qsizetype padding = 0;
    while (padding < s.size() && s.at(s.size() - 1 - padding) == u'=')
        ++padding;
    if (padding > 2)
        return {};
    for (qsizetype i = 0; i < s.size() - padding; ++i) {
        if (!isBase64Symbol(s.at(i)))
            return {};
    }
    return QByteArray::fromBase64(s.toLatin1());
}
