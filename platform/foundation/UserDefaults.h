#pragma once

#include <QString>
#include <QVariant>

// The small run-time settings store, kept in the data root's settings folder. Every change is
// written at once; a change that cannot be written holds until the program ends, and the
// file keeps what it had.
class UserDefaults
{
public:
    static QVariant objectForKey(const QString &key);
    static QString stringForKey(const QString &key);  // null when absent
    static double doubleForKey(const QString &key);   // 0 when absent or not a number
    static qint64 integerForKey(const QString &key);  // 0 when absent or not a number
    static bool hasKey(const QString &key);
    // False when the change could not be written. An invalid value removes the key.
    static bool setObject(const QString &key, const QVariant &value);
    static bool removeObject(const QString &key);

    static QString filePath();
};
