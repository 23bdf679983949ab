#include "Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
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
        // Made here: the owner's alone, as the folders beneath it. A root that was there before
        // keeps its mode (it may be a folder others share); what is private in it is made
        // owner-only file by file and folder by folder.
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
    return ensure(dataRoot() + QStringLiteral("/Documents"));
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
    // The folders under the root hold the user file (the portal's password value among its
    // fields), the device identifiers and the log: they are the owner's alone, also when they
    // were found made with a wider mode. Each is seen to once a run.
    static QMutex mutex;
    static QSet<QString> seen;
    QMutexLocker lock(&mutex);
    if (seen.contains(path) && QFileInfo(path).isDir())
        return path;
    QDir().mkpath(path);
    if (QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        seen.insert(path);
    return path;
}
