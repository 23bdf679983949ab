#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

// The cloud backend's client: crash reports, usage events, the page-view log and the push
// installation record. This stand-in keeps everything locally and records each call.
class CloudBackend
{
public:
    struct Installation
    {
        QString deviceToken; // hex text of the token data
        qint64 badge = 0;
        int backgroundSaves = 0;
        int eventualSaves = 0;
    };

    static void enableCrashReporting();
    static void setApplicationId(const QString &applicationId, const QString &clientKey);
    static void trackAppOpenedWithLaunchOptions(const QVariantMap &launchOptions);
    static void trackAppOpenedWithRemoteNotificationPayload(const QVariantMap &payload);
    static void beginLogPageView(const QString &pageName);
    static void endLogPageView(const QString &pageName);

    static Installation &currentInstallation();
    static void setDeviceTokenFromData(const QByteArray &token);
    static void setBadge(qint64 badge);
    static void saveInBackground();
    static void saveEventually();

    static bool crashReportingEnabled();
    static void reset(); // tests
};
