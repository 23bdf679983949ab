#pragma once

#include <QByteArray>
#include <QString>

// Single DES as the portal expects it: ECB for the device id and link ids, CBC (the password
// cipher) for a new password. A failed operation returns a null text or empty data.
class Des
{
public:
    Des() = delete;

    // ECB, PKCS#7, key = the key's first 8 UTF-8 bytes; standard base64. The result may not
    // exceed 1024 bytes, so texts longer than 1016 bytes fail (logged).
    static QString encryptUseDES(const QString &text, const QString &key);
    static QString decryptUseDES(const QString &text, const QString &key);

    // The password cipher: address-escaped text, CBC, base64 with "+" and "/" written as "$$"
    // and "@@".
    static QString encode(const QString &text, const QString &key);
    static QString decode(const QString &text, const QString &key); // escapes are not undone

    static QString urlEncode(const QString &text);
    static void formatSpecialCharacters(QString &text);
    static void reformatSpecialCharacters(QString &text);

    static QString encodeBase64WithString(const QString &text);
    static QString encodeBase64WithData(const QByteArray &data);
    // Lenient: "=" and every character outside the alphabet are skipped.
    static QByteArray decodeBase64WithString(const QString &text);

    // CBC, PKCS#7, key and IV = the key's UTF-8 bytes cut or zero-filled to 8. Context 0
    // enciphers the text into base64, context 1 deciphers base64 into text.
    static QString doCipher(const QString &text, const QString &key, int context);
};
