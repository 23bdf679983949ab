#include "Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <climits>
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

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool isLink(int at, const QByteArray &name)
{
    struct stat info {};
    return ::fstatat(at, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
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
    return QStringLiteral("cannot be opened (%1)").arg(systemError(error));
}

// Whether accounts other than the owner may add, rename or remove entries.
bool othersMayWrite(const struct stat &info)
{
    return (info.st_mode & S_IWOTH) || ((info.st_mode & S_IWGRP) && info.st_gid != ::getegid());
}

// What a folder is to the program, and so what it must be to be used.
enum class Role {
    Root,      // the data root: ours, and others may not change it unless the sticky bit keeps
               // them to their own entries
    Folder,    // a folder of ours beneath the root
    Way,       // a folder on the way to where a link leads: ours or root's, changed by nobody else
               // (the sticky bit as for the root)
    LinkedTo,  // where a link to one of the program's folders leads: ours, writable by us alone
};

// What is wrong with a folder found open for the role it has; empty when nothing is.
QString ownershipProblem(int fd, Role role)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return QStringLiteral("cannot be read (%1)").arg(systemError(errno));
    const bool oursAlone = info.st_uid == ::geteuid();
    if (!oursAlone && !(role == Role::Way && info.st_uid == 0))
        return QStringLiteral("belongs to another account");
    if (role == Role::Folder || !othersMayWrite(info))
        return QString();
    if (role == Role::LinkedTo)
        return QStringLiteral("may be changed by other accounts (writable by them)");
    if (!(info.st_mode & S_ISVTX))
        return QStringLiteral("may be changed by other accounts (writable by them, without the sticky bit)");
    return QString();
}

// Following a link: where it went wrong, and where the walk has got to.
struct Walk
{
    int linksLeft = 32;
    QString target; // what the first link names, for the reader
    QString reached;
    QString wrongAt;
    QString wrong;

    int fail(const QString &at, const QString &what)
    {
        wrongAt = at;
        wrong = what;
        return -1;
    }
};

int follow(int at, const QString &atShown, const QByteArray &name, Walk &walk);

// Opens the folder at `path`, from the folder `from` or, for an absolute path, from "/". Every
// folder looked in on the way must be one that only we or root may change, and a link met on the
// way is followed only when it is ours or root's: nobody else can then turn the walk elsewhere.
int walkTo(int from, const QString &fromShown, const QByteArray &path, Walk &walk)
{
    const bool absolute = path.startsWith('/');
    int fd = absolute ? ::open("/", kFolderFlags) : ::fcntl(from, F_DUPFD_CLOEXEC, 0);
    QString shown = absolute ? QStringLiteral("/") : fromShown;
    if (fd < 0)
        return walk.fail(shown, QStringLiteral("cannot be opened (%1)").arg(systemError(errno)));
    for (const QByteArray &step : path.split('/')) {
        if (step.isEmpty() || step == ".")
            continue;
        if (const QString wrong = ownershipProblem(fd, Role::Way); !wrong.isEmpty()) {
            ::close(fd);
            return walk.fail(shown, wrong);
        }
        const QString stepShown = QDir::cleanPath(shown + QLatin1Char('/') + QFile::decodeName(step));
        int next = ::openat(fd, step.constData(), kFolderFlags);
        if (next < 0) {
            const int error = errno;
            if (isLink(fd, step)) {
                next = follow(fd, shown, step, walk);
            } else {
                walk.fail(stepShown, openFailure(fd, step, error));
            }
        } else {
            walk.reached = stepShown;
        }
        ::close(fd);
        if (next < 0)
            return -1;
        fd = next;
        shown = walk.reached;
    }
    walk.reached = shown;
    return fd;
}

// Opens the folder that the link `name` in the folder `at` leads to.
int follow(int at, const QString &atShown, const QByteArray &name, Walk &walk)
{
    const QString shown = atShown + QLatin1Char('/') + QFile::decodeName(name);
    struct stat info {};
    if (::fstatat(at, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return walk.fail(shown, QStringLiteral("cannot be read (%1)").arg(systemError(errno)));
    if (info.st_uid != ::geteuid() && info.st_uid != 0)
        return walk.fail(shown, QStringLiteral("is a link owned by another account"));
    if (--walk.linksLeft < 0)
        return walk.fail(shown, QStringLiteral("is a link through too many links"));
    QByteArray target(PATH_MAX, '\0');
    const ssize_t length = ::readlinkat(at, name.constData(), target.data(), size_t(target.size()));
    if (length < 0 || length >= target.size())
        return walk.fail(shown, QStringLiteral("is a link that cannot be read"));
    target.truncate(length);
    if (walk.target.isNull())
        walk.target = target.startsWith('/') ? QFile::decodeName(target)
                                             : QDir::cleanPath(atShown + QLatin1Char('/') + QFile::decodeName(target));
    return walkTo(at, atShown, target, walk);
}

// The reader's own link in the place of the data root or of one of the program's folders (a data
// folder kept on another disk, say) is followed when the link, the folder it stands in, every
// folder on the way and the folder it leads to are theirs (or root's, but for the last), and
// nobody else may change them: then no other account can make it lead anywhere else.
int followOwnLink(int at, const QString &atShown, const QByteArray &name, Role role, QString *why)
{
    const QString link = atShown + QLatin1Char('/') + QFile::decodeName(name);
    if (const QString wrong = ownershipProblem(at, Role::Way); !wrong.isEmpty())
        return refuse(why, link, QStringLiteral("is a link in %1, which %2").arg(atShown, wrong));
    Walk walk;
    const int fd = follow(at, atShown, name, walk);
    if (fd < 0) {
        if (walk.wrongAt == link)
            return refuse(why, link, walk.wrong);
        return refuse(why, link, QStringLiteral("is a link to %1: %2 %3").arg(walk.target, walk.wrongAt, walk.wrong));
    }
    if (const QString wrong = ownershipProblem(fd, role); !wrong.isEmpty()) {
        ::close(fd);
        return refuse(why, link, QStringLiteral("is a link to %1, which %2").arg(walk.reached, wrong));
    }
    return fd;
}

// Opens the data root: the folder itself, or where the reader's own link in its place leads.
int openRoot(const QString &root, QString *why)
{
    const QByteArray encoded = QFile::encodeName(root);
    int fd = ::open(encoded.constData(), kFolderFlags);
    if (fd < 0) {
        const int error = errno;
        if (!isLink(AT_FDCWD, encoded))
            return refuse(why, root, openFailure(AT_FDCWD, encoded, error));
        const QString parentPath = QFileInfo(root).absolutePath();
        const int parent = ::open(QFile::encodeName(parentPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (parent < 0)
            return refuse(why, parentPath, QStringLiteral("cannot be opened (%1)").arg(systemError(errno)));
        fd = followOwnLink(parent, parentPath, QFile::encodeName(QFileInfo(root).fileName()), Role::Root, why);
        ::close(parent);
        return fd;
    }
    if (const QString wrong = ownershipProblem(fd, Role::Root); !wrong.isEmpty()) {
        ::close(fd);
        return refuse(why, root, wrong);
    }
    return fd;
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

    int fd = openRoot(root, why);
    if (fd < 0)
        return -1;
    // Each step is opened from the one above it, so a link put in the place of any of them is
    // met here, never followed, but for the reader's own link to one of the program's folders.
    QString reached = root;
    const QStringList steps = folder.mid(root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QString &step = steps.at(i);
        const QString above = reached;
        reached += QLatin1Char('/') + step;
        const QByteArray name = QFile::encodeName(step);
        int next = ::openat(fd, name.constData(), kFolderFlags);
        if (next < 0 && errno == ENOENT && create) {
            // mkdir never follows a link standing in the place; it fails on it instead.
            ::mkdirat(fd, name.constData(), kOwnerOnly);
            next = ::openat(fd, name.constData(), kFolderFlags);
        }
        if (next < 0) {
            const int error = errno;
            if (i == 0 && isLink(fd, name)) {
                next = followOwnLink(fd, above, name, Role::LinkedTo, why);
                if (next < 0) {
                    ::close(fd);
                    return -1;
                }
            } else {
                const QString reason = openFailure(fd, name, error);
                ::close(fd);
                return refuse(why, reached, reason);
            }
        }
        ::close(fd);
        fd = next;
        if (const QString wrong = ownershipProblem(fd, Role::Folder); !wrong.isEmpty()) {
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
        // closedir closes the copy; when fdopendir fails, the copy is still ours to close.
        const int copy = ::fcntl(caches, F_DUPFD_CLOEXEC, 0);
        DIR *entries = copy >= 0 ? ::fdopendir(copy) : nullptr;
        if (!entries && copy >= 0)
            ::close(copy);
        if (entries) {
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
