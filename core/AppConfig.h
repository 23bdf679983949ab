#pragma once

#include <QString>
#include <QVariantMap>

// The "config" property list that ships with the application: site address, id and name,
// search host, version code and name, the prefix of the portal's own web pages, and the
// key of the application's DES cipher. It is read once and kept until the config path changes
// (Bundle::setConfigPath).
class AppConfig
{
public:
    static QVariantMap read();
    static QString value(const QString &key); // null when absent

    // The 8-character key of the device-id, link and password ciphers ("DesKey"), as configured.
    static QString desKey();

    // The key for device ids: "DesKey" when it is exactly 8 bytes, as the portal's is. Otherwise
    // null, so that no request carries an id made with another key; the first time for a
    // configuration that is logged (the key itself never is).
    static QString deviceIdKey();

    // Why this configuration must not start the program, naming the setting; empty when it may.
    static QString desKeyProblem();
};
