#pragma once

#include <QString>
#include <QVariantMap>

// The "config" property list that ships with the application: site address, id and name,
// search host, version code and name, the prefix of the portal's own web pages, and the
// key of the application's DES cipher. It is read again at every call, as pages expect.
class AppConfig
{
public:
    static QVariantMap read();
    static QString value(const QString &key); // null when absent

    // The 8-character key of the device-id, link and password ciphers ("DesKey").
    static QString desKey();
};
