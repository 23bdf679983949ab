#include "Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString &overrideRoot()
{
    static QString root;
    return root;
}

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr mode_t kOwnerOnly = 0700;

int refuse(QString *why, const QString &folder, const QString &reason)
{
    if (why)
        *why = folder + QLatin1Char(' ') + reason;
    return -1;
}

// Why `name` in the folder `at` could not be opened as a folder.
QString openFailure(int at, const QByteArray &name, int error)
{
    struct stat info {};
    if (::fstatat(at, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(info.st_mode))
            return QStringLiteral("is a link");
        if (!S_ISDIR(info.st_mode))
            return QStringLiteral("is not a folder");
    }
    return QStringLiteral("cannot be opened (%1)").arg(QString::fromLocal8Bit(std::strerror(error)));
}

// What is wrong with a folder found open: another account's, or, for the root, one whose
// entries others may rename or remove (the sticky bit keeps them to their own).
QString ownershipProblem(int fd, bool isRoot)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return QStringLiteral("cannot be read (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    if (info.st_uid != ::geteuid())
        return QStringLiteral("belongs to another account");
    const bool othersWrite = (info.st_mode & S_IWOTH) || ((info.st_mode & S_IWGRP) && info.st_gid != ::getegid());
    if (isRoot && othersWrite && !(info.st_mode & S_ISVTX))
        return QStringLiteral("may be changed by other accounts (writable by them, without the sticky bit)");
    return QString();
}

// Narrows a folder of ours to the owner alone, through the open descriptor.
void makeOwnerOnly(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) == 0 && (info.st_mode & 07777) != kOwnerOnly)
        ::fchmod(fd, kOwnerOnly);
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
    struct stat info {};
    const QByteArray encoded = QFile::encodeName(root);
    if (::lstat(encoded.constData(), &info) != 0 && errno == ENOENT) {
        // Made here: the owner's alone, as the folders beneath it. A root that was there before
        // keeps its mode (it may be a folder others share).
        QDir().mkpath(QFileInfo(root).absolutePath());
        ::mkdir(encoded.constData(), kOwnerOnly);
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
    // were found made with a wider mode.
    isOwn(path, true);
    return path;
}

bool Folders::isOwn(const QString &path, bool create)
{
    const int fd = openFolder(path, create);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

int Folders::openFolder(const QString &path, bool create, QString *why)
{
    const QString root = dataRoot();
    const QString folder = QDir::cleanPath(QDir(path).absolutePath());
    if (folder != root && !folder.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'))) {
        if (create)
            QDir().mkpath(folder);
        const QByteArray encoded = QFile::encodeName(folder);
        const int fd = ::open(encoded.constData(), kFolderFlags);
        return fd >= 0 ? fd : refuse(why, folder, openFailure(AT_FDCWD, encoded, errno));
    }

    const QByteArray encodedRoot = QFile::encodeName(root);
    int fd = ::open(encodedRoot.constData(), kFolderFlags);
    if (fd < 0)
        return refuse(why, root, openFailure(AT_FDCWD, encodedRoot, errno));
    if (const QString wrong = ownershipProblem(fd, true); !wrong.isEmpty()) {
        ::close(fd);
        return refuse(why, root, wrong);
    }
    // Each step is opened from the one above it, so a link put in the place of any of them is
    // met here, never followed.
    QString reached = root;
    const QStringList steps = folder.mid(root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &step : steps) {
        reached += QLatin1Char('/') + step;
        const QByteArray name = QFile::encodeName(step);
        int next = ::openat(fd, name.constData(), kFolderFlags);
        if (next < 0 && errno == ENOENT && create) {
            // mkdir never follows a link standing in the place; it fails on it instead.
            ::mkdirat(fd, name.constData(), kOwnerOnly);
            next = ::openat(fd, name.constData(), kFolderFlags);
        }
        if (next < 0) {
            const QString reason = openFailure(fd, name, errno);
            ::close(fd);
            return refuse(why, reached, reason);
        }
        ::close(fd);
        fd = next;
        if (const QString wrong = ownershipProblem(fd, false); !wrong.isEmpty()) {
            ::close(fd);
            return refuse(why, reached, wrong);
        }
        if (create)
            makeOwnerOnly(fd);
    }
    return fd;
}

QString Folders::problem()
{
    const QString root = dataRoot();
    QString why;
    int caches = -1;
    for (const QString name : {"Caches", "Documents", "Settings", "Logs"}) {
        const int fd = openFolder(root + QLatin1Char('/') + name, true, &why);
        if (fd < 0)
            break;
        if (caches < 0)
            caches = fd;
        else
            ::close(fd);
    }
    // The cache folders are made as answers come; those found made must be ours too.
    if (why.isEmpty() && caches >= 0) {
        if (DIR *entries = ::fdopendir(::dup(caches))) {
            while (const dirent *entry = ::readdir(entries)) {
                const QByteArray name(entry->d_name);
                if (name == "." || name == "..")
                    continue;
                struct stat info {};
                if (::fstatat(caches, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                const QString path = root + QStringLiteral("/Caches/") + QFile::decodeName(name);
                if (S_ISLNK(info.st_mode)) {
                    refuse(&why, path, QStringLiteral("is a link"));
                    break;
                }
                if (S_ISDIR(info.st_mode) && info.st_uid != ::geteuid()) {
                    refuse(&why, path, QStringLiteral("belongs to another account"));
                    break;
                }
            }
            ::closedir(entries);
        }
    }
    if (caches >= 0)
        ::close(caches);
    if (why.isEmpty())
        return QString();
    return QStringLiteral("Data folder refused: %1. The program does not start on it; remove it, or name another "
                          "data folder with --data-dir.")
        .arg(why);
}
