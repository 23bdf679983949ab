#include "SettingsFile.h"

#include "FileWriter.h"
#include "KeyedArchive.h"
#include "Log.h"
#include "OwnFile.h"

#include <QCborValue>
#include <QFile>
#include <QSettings>

SettingsFile::SettingsFile(const QString &path, const QString &iniPath) : m_path(path)
{
    if (const auto root = KeyedArchive::readFile(path)) {
        for (auto it = root->constBegin(); it != root->constEnd(); ++it)
            m_values.insert(it.key().toString(), it.value().toVariant());
        return;
    }
    // The INI file is read only when it is our own file: QSettings would read through a link.
    if (iniPath.isEmpty() || !OwnFile::exists(iniPath))
        return;
    // Only read here: the INI writer commits a file cut short when the disk is full.
    {
        const QSettings ini(iniPath, QSettings::IniFormat);
        for (const QString &key : ini.allKeys())
            m_values.insert(key, ini.value(key));
    }
    if (save())
        QFile::remove(iniPath);
}

bool SettingsFile::setValue(const QString &key, const QVariant &value)
{
    m_values.insert(key, value);
    return save();
}

bool SettingsFile::remove(const QString &key)
{
    if (!m_values.contains(key))
        return true;
    m_values.remove(key);
    return save();
}

bool SettingsFile::save()
{
    QCborMap root;
    for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it)
        root.insert(it.key(), QCborValue::fromVariant(it.value()));
    QString error;
    if (FileWriter::write(m_path, KeyedArchive::encode(root), FileWriter::Access::Private, &error))
        return true;
    Log::write(QStringLiteral("Settings not stored in %1: %2").arg(m_path, error));
    return false;
}
