#include "UserDefaults.h"

#include "Folders.h"

#include <QSettings>

namespace {
QSettings &store()
{
    // The data root may change between tests: follow it.
    static std::unique_ptr<QSettings> settings;
    const QString path = UserDefaults::filePath();
    if (!settings || settings->fileName() != path)
        settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    return *settings;
}
}

QString UserDefaults::filePath()
{
    return Folders::settings() + QStringLiteral("/UserDefaults.ini");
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

void UserDefaults::setObject(const QString &key, const QVariant &value)
{
    if (!value.isValid()) {
        removeObject(key);
        return;
    }
    store().setValue(key, value);
    store().sync();
}

void UserDefaults::removeObject(const QString &key)
{
    store().remove(key);
    store().sync();
}
