/*
 * Static accessors over one SettingsFile made on first use at UserDefaults.archive in the settings
 * folder, with UserDefaults.ini beside it given for carrying over. store() makes the file object
 * again whenever filePath() changes, so each call goes to the settings folder as it is at that
 * moment.
 */
#include "UserDefaults.h"

#include "Folders.h"
#include "SettingsFile.h"

#include <memory>

namespace {
SettingsFile &store()
{
    // The data root may change between tests: follow it.
    static std::unique_ptr<SettingsFile> settings;
    const QString path = UserDefaults::filePath();
    // A new path loads from disk, so values held only in memory for the old path are gone.
    if (!settings || settings->path() != path)
        settings = std::make_unique<SettingsFile>(path, Folders::settings() + QStringLiteral("/UserDefaults.ini"));
    return *settings;
}
}

QString UserDefaults::filePath()
{
    return Folders::settings() + QStringLiteral("/UserDefaults.archive");
}

QVariant UserDefaults::objectForKey(const QString &key)
{
    return store().value(key);
}

QString UserDefaults::stringForKey(const QString &key)
{
    const QVariant v = store().value(key);
    return v.isValid() ? v.toString() : QString();
}

double UserDefaults::doubleForKey(const QString &key)
{
    bool ok = false;
    const double d = store().value(key).toDouble(&ok);
    return ok ? d : 0.0;
}

qint64 UserDefaults::integerForKey(const QString &key)
{
    bool ok = false;
    const qint64 n = store().value(key).toLongLong(&ok);
    return ok ? n : 0;
}

bool UserDefaults::hasKey(const QString &key)
{
    return store().contains(key);
}

bool UserDefaults::setObject(const QString &key, const QVariant &value)
{
    // An invalid QVariant cannot be stored, so it becomes a removal.
    if (!value.isValid())
        return removeObject(key);
    return store().setValue(key, value);
}

bool UserDefaults::removeObject(const QString &key)
{
    return store().remove(key);
}
