#pragma once

#include <QString>
#include <QVariantMap>

// A small store of values by key in one file, readable by the owner alone. The values are kept
// in memory and the whole file is written again at each change, so a change that cannot be
// written leaves the earlier file whole (the value still holds until the program ends). A file
// that earlier versions of the program kept in INI form is read once and carried over.
class SettingsFile
{
public:
    SettingsFile(const QString &path, const QString &iniPath);

    QString path() const { return m_path; }
    QVariant value(const QString &key) const { return m_values.value(key); }
    bool contains(const QString &key) const { return m_values.contains(key); }
    // False, and logged, when the file could not be written.
    bool setValue(const QString &key, const QVariant &value);
    bool remove(const QString &key);

private:
    bool save();

    QString m_path;
    QVariantMap m_values;
};
