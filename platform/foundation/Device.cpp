/*
 * Stands in for a phone with process-wide values. Screen size and system version have defaults
 * that reject invalid or empty replacements. An orientation change posts a notification only when
 * the value differs. The two identifiers are UUIDs kept in a settings file under the settings
 * folder, made anew when missing or unreadable.
 */
#include "Device.h"

#include "Folders.h"
#include "NotificationCenter.h"
#include "SettingsFile.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSysInfo>
#include <QUuid>

#include <memory>

namespace {
QSize &screen()
{
    static QSize size(375, 667);
    return size;
}

QString &version()
{
    static QString v = QStringLiteral("9.0");
    return v;
}

// Kept in memory once read or made, so an identifier that could not be stored still stays the
// same until the program ends.
QString storedIdentifier(const QString &key)
{
    static QMutex mutex;
    static std::unique_ptr<SettingsFile> ids;
    QMutexLocker lock(&mutex);
    const QString path = Folders::settings() + QStringLiteral("/DeviceIdentifiers.archive");
    // Reopened when the settings folder's path changes (another data root), so identifiers come
    // from the current root.
    if (!ids || ids->path() != path)
        ids = std::make_unique<SettingsFile>(path, Folders::settings() + QStringLiteral("/DeviceIdentifiers.ini"));
    QString value = ids->value(key).toString();
    // A missing or malformed stored value parses to a null UUID, so a new upper-case one replaces
    // it and is stored.
    if (QUuid::fromString(value).isNull()) {
        value = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        ids->setValue(key, value);
    }
    return value;
}
}

const char *const Device::OrientationDidChange = "DeviceOrientationDidChange";

namespace {
Device::Orientation &currentOrientation()
{
    static Device::Orientation o = Device::Portrait;
    return o;
}
}

Device::Orientation Device::orientation()
{
    return currentOrientation();
}

void Device::setOrientation(Orientation orientation)
{
    // An unchanged orientation posts nothing, so observers hear only real changes.
    if (currentOrientation() == orientation)
        return;
    currentOrientation() = orientation;
    NotificationCenter::defaultCenter().post(QString::fromLatin1(OrientationDidChange));
}

QSize Device::screenSize()
{
    return screen();
}

void Device::setScreenSize(const QSize &size)
{
    // A zero, negative or invalid size keeps the previous one.
    if (size.isValid() && !size.isEmpty())
        screen() = size;
}

double Device::screenScale()
{
    return 2.0;
}

QString Device::systemVersion()
{
    return version();
}

void Device::setSystemVersion(const QString &v)
{
    if (!v.isEmpty())
        version() = v;
}

double Device::systemVersionNumber()
{
    // Like a C float conversion: the leading number, 0 when there is none.
    const QString v = version().trimmed();
    int end = 0;
    bool dot = false;
    // Takes digits and at most one dot: "9.3.1" stops at "9.3" and reads 9.3, while "abc" leaves
    // an empty prefix, which reads as 0.
    while (end < v.size() && (v.at(end).isDigit() || (!dot && v.at(end) == QLatin1Char('.')))) {
        dot = dot || v.at(end) == QLatin1Char('.');
        ++end;
    }
    return QStringView(v).left(end).toFloat();
}

QString Device::name()
{
    const QString host = QSysInfo::machineHostName();
    // An empty host name falls back to the model's name.
    return host.isEmpty() ? QStringLiteral("iPhone") : host;
}

QString Device::systemName()
{
    return QStringLiteral("iPhone OS");
}

QString Device::model()
{
    return QStringLiteral("iPhone");
}

QString Device::localizedModel()
{
    return QStringLiteral("iPhone");
}

QString Device::identifierForVendor()
{
    return storedIdentifier(QStringLiteral("vendor"));
}

QString Device::advertisingIdentifier()
{
    return storedIdentifier(QStringLiteral("advertising"));
}
