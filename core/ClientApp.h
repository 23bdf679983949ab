/*
 * A plain record of the portal's client-version entry, filled from JSON by the table in
 * ClientApp.cpp. Numbers start at 0 and texts and dates start empty.
 */
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <memory>

// The portal's record of the current client version for the site.
class ClientApp
{
public:
    quint64 ClientAppId = 0;
    quint64 SiteId = 0;
    quint64 ClientAppType = 0;
    QString ClientAppName;
    QDateTime CreateDate;
    QDateTime UpdateDate;
    quint64 ForceUpdateApp = 0;
    quint64 ForceUpdateCache = 0;
    QDateTime ForceUpdateCacheDate;
    quint64 VersionCode = 0;
    QString VersionName;
    QString VersionIntro;
    quint64 State = 0;
    QString UpdateUrl;
    quint64 AppleAppId = 0;
    QString AppleAppUrl;

    void ParseJson(const QJsonObject &object);
    int ParseJsonForOne(const QJsonObject &answer);
};

using ClientAppPtr = std::shared_ptr<ClientApp>;
