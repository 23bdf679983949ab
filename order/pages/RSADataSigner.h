#pragma once

#include <QByteArray>
#include <QString>

// Signs order strings for the payment wallet: RSA PKCS#1 v1.5 over SHA-1 of the text's UTF-8
// bytes, with the merchant's PKCS#8 private key given as base64 text.
class RSADataSigner
{
public:
    explicit RSADataSigner(const QString &privateKey);

    // The signature, base64 and then percent-escaped; empty when the key cannot sign. The key
    // passes through a PEM file of its own under the application's data root, readable by the
    // owner alone and removed again before this returns.
    QString signString(const QString &text) const;

    // The key as a PEM block: the base64 text without its line breaks, a line feed after every
    // 79 characters, between the PKCS#8 private-key begin and end lines.
    static QByteArray formatPrivateKey(const QString &privateKey);
    // Where the PEM file is written while signing.
    static QString keyFilePath();

private:
    QString m_privateKey;
};
