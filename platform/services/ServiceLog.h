#pragma once

#include <QStringList>
#include <QVariantMap>

// What the stand-ins of the outside kits were asked, in order: one entry per call, a name
// ("cloud.enableCrashReporting", "sharing.register" ...) and its arguments. Secrets are never
// recorded, only which credentials were given.
class ServiceLog
{
public:
    struct Entry
    {
        QString name;
        QVariantMap arguments;
    };

    static void record(const QString &name, const QVariantMap &arguments = QVariantMap());
    static QList<Entry> entries();
    static QStringList names();
    static QList<Entry> entriesNamed(const QString &name);
    static void clear();
};
