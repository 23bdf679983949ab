/*
 * Keeps the client's state in one function-local static: whether crash reporting is on, and the
 * push installation record. The setters and tracking calls add a ServiceLog entry, and the
 * installation setters also change the record. Nothing else leaves the process. reset replaces the
 * whole state, so tests start from default values.
 */
#include "CloudBackend.h"

#include "ServiceLog.h"

namespace {
struct State
{
    CloudBackend::Installation installation;
    bool crashReporting = false;
};

State &state()
{
    static State s;
    return s;
}
}

void CloudBackend::enableCrashReporting()
{
    state().crashReporting = true;
    ServiceLog::record(QStringLiteral("cloud.enableCrashReporting"));
}

void CloudBackend::setApplicationId(const QString &applicationId, const QString &clientKey)
{
    // Only whether each credential was given is recorded, never its text.
    ServiceLog::record(QStringLiteral("cloud.setApplicationId"),
                       {{QStringLiteral("applicationIdGiven"), !applicationId.isEmpty()},
                        {QStringLiteral("clientKeyGiven"), !clientKey.isEmpty()}});
}

void CloudBackend::trackAppOpenedWithLaunchOptions(const QVariantMap &launchOptions)
{
    ServiceLog::record(QStringLiteral("cloud.trackAppOpened"), launchOptions);
}

void CloudBackend::trackAppOpenedWithRemoteNotificationPayload(const QVariantMap &payload)
{
    ServiceLog::record(QStringLiteral("cloud.trackAppOpenedWithPush"), payload);
}

void CloudBackend::beginLogPageView(const QString &pageName)
{
    ServiceLog::record(QStringLiteral("cloud.beginLogPageView"), {{QStringLiteral("page"), pageName}});
}

void CloudBackend::endLogPageView(const QString &pageName)
{
    ServiceLog::record(QStringLiteral("cloud.endLogPageView"), {{QStringLiteral("page"), pageName}});
}

// Returns a reference into the shared state, so a caller's changes last until reset.
CloudBackend::Installation &CloudBackend::currentInstallation()
{
    return state().installation;
}

void CloudBackend::setDeviceTokenFromData(const QByteArray &token)
{
    // Stored as lowercase hex, two characters per byte: bytes 0xAB 0x01 give "ab01".
    state().installation.deviceToken = QString::fromLatin1(token.toHex());
    ServiceLog::record(QStringLiteral("cloud.installation.setDeviceToken"));
}

void CloudBackend::setBadge(qint64 badge)
{
    state().installation.badge = badge;
    ServiceLog::record(QStringLiteral("cloud.installation.setBadge"), {{QStringLiteral("badge"), badge}});
}

void CloudBackend::saveInBackground()
{
    // Only counts saves; the record's fields stay as they are.
    ++state().installation.backgroundSaves;
    ServiceLog::record(QStringLiteral("cloud.installation.saveInBackground"));
}

void CloudBackend::saveEventually()
{
    ++state().installation.eventualSaves;
    ServiceLog::record(QStringLiteral("cloud.installation.saveEventually"));
}

bool CloudBackend::crashReportingEnabled()
{
    return state().crashReporting;
}

void CloudBackend::reset()
{
    // Assigning a fresh State clears crash reporting and every installation field together.
    state() = State();
}
