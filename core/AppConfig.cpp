/*
 * Keeps the parsed "config" property list in one static, mutex-guarded record and reads the file
 * again only when Bundle's config generation changes. read and deviceIdKey take the lock and
 * refresh before they use the list. value, desKey and desKeyProblem go through read, so every call
 * sees the list of the current config path.
 */
#include "AppConfig.h"

#include "Bundle.h"
#include "Log.h"
#include "PropertyList.h"

#include <QMutex>

namespace {
const QString kDesKey = QStringLiteral("DesKey");
// The cipher takes exactly 8 bytes of key: a longer key would be cut, a shorter one padded.
constexpr int kDesKeyBytes = 8;

struct Kept
{
    QMutex mutex;
    bool valid = false;
    // The Bundle config generation the kept list was read under; any other generation forces a new
    // read.
    quint64 generation = 0;
    QVariantMap config;
    bool keyReported = false;
};

Kept &kept()
{
    static Kept k;
    return k;
}

// Reads the list again when the config path changed since it was kept. Call with the mutex held.
void refresh(Kept &k)
{
    const quint64 generation = Bundle::configGeneration();
    if (k.valid && k.generation == generation)
        return;
    k.config = PropertyList::readDictionary(Bundle::pathForResource(QStringLiteral("config"), QStringLiteral("plist")));
    k.generation = generation;
    k.valid = true;
    // A new configuration gets its own single log line about an unusable key.
    k.keyReported = false;
}

bool usable(const QVariant &key)
{
    // Counts UTF-8 bytes, not characters: an 8-character key holding a non-ASCII character is
    // longer than 8 bytes and is refused.
    return key.isValid() && key.toString().toUtf8().size() == kDesKeyBytes;
}
}

QVariantMap AppConfig::read()
{
    Kept &k = kept();
    QMutexLocker lock(&k.mutex);
    refresh(k);
    return k.config;
}

QString AppConfig::value(const QString &key)
{
    const QVariant v = read().value(key);
    return v.isValid() ? v.toString() : QString();
}

QString AppConfig::desKey()
{
    return value(kDesKey);
}

QString AppConfig::deviceIdKey()
{
    Kept &k = kept();
    QMutexLocker lock(&k.mutex);
    refresh(k);
    const QVariant key = k.config.value(kDesKey);
    if (usable(key))
        return key.toString();
    // Logged once per configuration; later calls return null silently until refresh reads a new
    // list.
    if (!k.keyReported) {
        k.keyReported = true;
        Log::write(QStringLiteral("Error: \"DesKey\" is missing or not 8 characters; requests go without a device id"));
    }
    return QString();
}

QString AppConfig::desKeyProblem()
{
    const QVariant key = read().value(kDesKey);
    if (usable(key))
        return QString();
    const QString where = Bundle::configPath();
    // An empty text is reported like a missing key; any other wrong length gets the second
    // message.
    if (!key.isValid() || key.toString().isEmpty())
        return QStringLiteral("Configuration error: \"DesKey\" is missing from %1; the portal's key is 8 characters.")
            .arg(where);
    return QStringLiteral("Configuration error: \"DesKey\" in %1 is not 8 characters (8 bytes) long; the portal's key "
                          "is 8 characters.")
        .arg(where);
}
