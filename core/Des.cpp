#include "Des.h"

#include "AddressEscaping.h"

#include "Log.h"

#include <QStringDecoder>
#include <QUrl>
#include <openssl/des.h>
#include <cstring>
#include <optional>

namespace {
constexpr qsizetype kBlock = 8;
// The ECB pair writes into a fixed buffer of this size.
constexpr qsizetype kEcbBufferSize = 1024;

// A short key is filled with zero bytes rather than read past its end.
void setKey(const QString &key, DES_cblock &block, DES_key_schedule &schedule)
{
    const QByteArray bytes = key.toUtf8().leftJustified(kBlock, '\0', true);
    std::memcpy(block, bytes.constData(), kBlock);
    DES_set_key_unchecked(&block, &schedule);
}

QByteArray pad(const QByteArray &data)
{
    const char n = char(kBlock - data.size() % kBlock);
    return data + QByteArray(n, n);
}

// Empty on a length that is not whole blocks or padding that does not check out.
std::optional<QByteArray> unpad(const QByteArray &data)
{
    if (data.isEmpty() || data.size() % kBlock != 0)
        return std::nullopt;
    const int n = quint8(data.back());
    if (n < 1 || n > kBlock)
        return std::nullopt;
    for (qsizetype i = data.size() - n; i < data.size(); ++i) {
        if (quint8(data.at(i)) != n)
            return std::nullopt;
    }
    return data.left(data.size() - n);
}

// Both take whole blocks only.
QByteArray ecb(const QByteArray &input, const QString &key, int direction)
{
    DES_cblock block;
    DES_key_schedule schedule;
    setKey(key, block, schedule);
    QByteArray output(input.size(), '\0');
    for (qsizetype i = 0; i < input.size(); i += kBlock) {
        DES_cblock in;
        std::memcpy(in, input.constData() + i, kBlock);
        DES_ecb_encrypt(&in, reinterpret_cast<DES_cblock *>(output.data() + i), &schedule,
                        direction);
    }
    return output;
}

QByteArray cbc(const QByteArray &input, const QString &key, int direction)
{
    DES_cblock block;
    DES_key_schedule schedule;
    setKey(key, block, schedule);
    DES_cblock iv;
    std::memcpy(iv, block, kBlock);
    QByteArray output(input.size(), '\0');
    DES_ncbc_encrypt(reinterpret_cast<const unsigned char *>(input.constData()),
                     reinterpret_cast<unsigned char *>(output.data()), long(input.size()),
                     &schedule, &iv, direction);
    return output;
}

// Null for bytes that are not UTF-8; empty (not null) for no bytes.
QString utf8Text(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return {};
    return text.isNull() ? QStringLiteral("") : text;
}
}

QString Des::encryptUseDES(const QString &text, const QString &key)
{
    const QByteArray bytes = text.toUtf8();
    // The cipher asks for room for the input plus a whole block before it pads, so 1016 bytes
    // is the most it takes.
    if (bytes.size() + kBlock > kEcbBufferSize) {
        Log::write(QStringLiteral("DES加密失败"));
        return {};
    }
    return QString::fromLatin1(ecb(pad(bytes), key, DES_ENCRYPT).toBase64());
}

QString Des::decryptUseDES(const QString &text, const QString &key)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    const qsizetype size = decoded.decoded.size();
    if (!decoded || size > kEcbBufferSize || size % kBlock != 0)
        return {};
    const auto plain = unpad(ecb(decoded.decoded, key, DES_DECRYPT));
    return plain ? utf8Text(*plain) : QString();
}

QString Des::encode(const QString &text, const QString &key)
{
    QString cipher = doCipher(urlEncode(text), key, 0);
    if (!cipher.isNull())
        formatSpecialCharacters(cipher);
    return cipher;
}

QString Des::decode(const QString &text, const QString &key)
{
    QString cipher = text;
    reformatSpecialCharacters(cipher);
    return doCipher(cipher, key, 1);
}

QString Des::urlEncode(const QString &text)
{
    // "+" and "/" survive the address escaping, so they are escaped afterwards for the form value.
    QString escaped = escapeForAddress(text);
    escaped.replace(u'+', QStringLiteral("%2B"));
    escaped.replace(u'/', QStringLiteral("%2F"));
    return escaped;
}

void Des::formatSpecialCharacters(QString &text)
{
    text.replace(u'+', QStringLiteral("$$"));
    text.replace(u'/', QStringLiteral("@@"));
}

void Des::reformatSpecialCharacters(QString &text)
{
    text.replace(QStringLiteral("$$"), QStringLiteral("+"));
    text.replace(QStringLiteral("@@"), QStringLiteral("/"));
}

QString Des::encodeBase64WithString(const QString &text)
{
    return encodeBase64WithData(text.toUtf8());
}

QString Des::encodeBase64WithData(const QByteArray &data)
{
    if (data.isEmpty())
        return QStringLiteral("");
    return QString::fromLatin1(data.toBase64());
}

QByteArray Des::decodeBase64WithString(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() * 3 / 4);
    quint32 bits = 0;
    int count = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        int value;
        if (u >= u'A' && u <= u'Z')
            value = u - u'A';
        else if (u >= u'a' && u <= u'z')
            value = u - u'a' + 26;
        else if (u >= u'0' && u <= u'9')
            value = u - u'0' + 52;
        else if (u == u'+')
            value = 62;
        else if (u == u'/')
            value = 63;
        else
            continue; // "=", line breaks and anything else
        bits = (bits << 6) | quint32(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.append(char((bits >> count) & 0xff));
            bits &= (1u << count) - 1;
        }
    }
    return out;
}

QString Des::doCipher(const QString &text, const QString &key, int context)
{
    // The output holds the input's length plus one block, rounded down to whole blocks: always
    // room for the padded result, so only bad input can fail.
    if (context == 0)
        return encodeBase64WithData(cbc(pad(text.toUtf8()), key, DES_ENCRYPT));
    if (context != 1)
        return {};
    const QByteArray cipher = decodeBase64WithString(text);
    if (cipher.isEmpty() || cipher.size() % kBlock != 0)
        return {};
    const auto plain = unpad(cbc(cipher, key, DES_DECRYPT));
    return plain ? utf8Text(*plain) : QString();
}
