#pragma once

#include <QString>

// The merchant's payment credentials, from the deployment's configuration:
//   "MerchantPartnerId"      the partner id the payment provider issued;
//   "MerchantSellerAccount"  the seller account;
//   "MerchantPrivateKeyFile" a file holding the RSA private key (PKCS#8, base64, with or
//                            without its PEM lines); a relative name is read next to the
//                            configuration;
//   "MerchantShowUrl"        the merchant's own web site.
// The key itself is never part of the configuration, the program or a log.
struct MerchantSettings
{
    QString partner;
    QString seller;
    QString privateKey; // the base64 text alone; empty when no file is named or it cannot be read
    QString showUrl;

    static MerchantSettings read();
    // The base64 text of a key file's contents: PEM begin and end lines and line breaks dropped.
    static QString keyText(const QByteArray &fileContents);
};
