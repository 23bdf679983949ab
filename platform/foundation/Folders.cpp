#include "Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString &overrideRoot()
{
    static QString root;
    return root;
}
}

const char *const Folders::EnvironmentVariable = "PORTAL_CLIENT_DATA_DIR";

void Folders::setDataRoot(const QString &path)
{
    overrideRoot() = path.isEmpty() ? QString() : QDir(path).absolutePath();
}

QString Folders::dataRoot()
{
    QString root = overrideRoot();
    if (root.isEmpty()) {
        const QString env = qEnvironmentVariable(EnvironmentVariable);
        if (!env.isEmpty()) {
            root = QDir(env).absolutePath();
        } else {
            QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
            if (base.isEmpty())
                base = QDir::homePath() + QStringLiteral("/.local/share");
            root = base + QStringLiteral("/portal-client");
        }
    }
    if (!QFileInfo(root).isDir()) {
        // The root holds the user file and the device identifiers: owner only.
        QDir().mkpath(root);
        QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return root;
}

QString Folders::caches()
{
    return ensure(dataRoot() + QStringLiteral("/Caches"));
}

QString Folders::documents()
{
    // The user's file lives here (the portal's password value among its fields): owner only,
    // also while a new file is being written in place.
    const QString path = dataRoot() + QStringLiteral("/Documents");
    if (!QFileInfo(path).isDir()) {
        QDir().mkpath(path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return path;
}

QString Folders::settings()
{
    return ensure(dataRoot() + QStringLiteral("/Settings"));
}

QString Folders::logs()
{
    return ensure(dataRoot() + QStringLiteral("/Logs"));
}

QString Folders::ensure(const QString &path)
{
    QDir().mkpath(path);
    return path;
}
