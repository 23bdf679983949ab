#include "Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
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

// The program's own account, asked once: every check compares with it, and a system call each
// time would cost more than the rest of the check.
uid_t ownUser()
{
    static const uid_t user = ::geteuid();
    return user;
}

gid_t ownGroup()
{
    static const gid_t group = ::getegid();
    return group;
}

// Whether accounts other than the owner may add, rename or remove entries.
bool othersMayWrite(const struct stat &info)
{
    return (info.st_mode & S_IWOTH) || ((info.st_mode & S_IWGRP) && info.st_gid != ownGroup());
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

// What is wrong with a folder of the role it has, as fstat found it; empty when nothing is.
QString ownershipProblem(const struct stat &info, Role role)
{
    const bool oursAlone = info.st_uid == ownUser();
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

// What is wrong with a folder found open for the role it has; empty when nothing is.
QString ownershipProblem(int fd, Role role)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return QStringLiteral("cannot be read (%1)").arg(systemError(errno));
    return ownershipProblem(info, role);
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
    if (info.st_uid != ownUser() && info.st_uid != 0)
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

// The data root as named (the override, the environment variable, else the default), made
// neither here nor checked.
QString namedRoot()
{
    QString root = overrideRoot();
    if (root.isEmpty()) {
        const QString env = qEnvironmentVariable(Folders::EnvironmentVariable);
        if (!env.isEmpty()) {
            root = QDir(env).absolutePath();
        } else {
            QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
            if (base.isEmpty())
                base = QDir::homePath() + QStringLiteral("/.local/share");
            root = base + QStringLiteral("/portal-client");
        }
    }
    return root;
}

void makeRootWhenMissing(const QString &root)
{
    struct stat info {};
    const QByteArray encoded = QFile::encodeName(root);
    if (::lstat(encoded.constData(), &info) != 0 && errno == ENOENT) {
        // Made here: the owner's alone, as the folders beneath it. A root that was there before
        // keeps its mode (it may be a folder others share).
        QDir().mkpath(QFileInfo(root).absolutePath());
        ::mkdir(encoded.constData(), kOwnerOnly);
    }
}

// A path as openFolder compares it with the root: absolute, without "." and ".." steps, doubled
// or trailing slashes. Most paths come so already, and are taken as they are.
QString cleanFolderPath(const QString &path)
{
    if (path.startsWith(QLatin1Char('/')) && !path.contains(QLatin1String("//")) && !path.contains(QLatin1String("/."))
        && (path.size() == 1 || !path.endsWith(QLatin1Char('/'))))
        return path;
    return QDir::cleanPath(QDir(path).absolutePath());
}

bool isUnder(const QString &folder, const QString &root)
{
    if (folder == root)
        return true;
    return folder.startsWith(root)
           && (root.endsWith(QLatin1Char('/')) || folder.at(root.size()) == QLatin1Char('/'));
}

// The folders of the data root held open. Each was opened from the one above it with the checks
// of a walk from the root, so using it is as safe as walking there again; it is let go of when
// it turns out removed or no longer ours, when the program removes it (Folders::forget) and
// when the data root changes.
class HeldFolders
{
public:
    std::shared_ptr<const HeldFolder> hold(const QString &root, const QString &folder, bool create, QString *why)
    {
        QMutexLocker lock(&m_mutex);
        if (root != m_root) {
            m_held.clear();
            m_root = root;
        }
        return holdLocked(folder, create, why);
    }

    void forget(const QString &folder)
    {
        QMutexLocker lock(&m_mutex);
        for (auto it = m_held.begin(); it != m_held.end();) {
            if (isUnder(it.key(), folder))
                it = m_held.erase(it);
            else
                ++it;
        }
    }

    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_held.clear();
        m_root.clear();
    }

private:
    struct Entry
    {
        std::shared_ptr<const HeldFolder> folder;
        Role role;
        bool ownerOnly; // narrowed to the owner since it was opened
    };

    std::shared_ptr<const HeldFolder> holdLocked(const QString &folder, bool create, QString *why)
    {
        if (const auto it = m_held.find(folder); it != m_held.end()) {
            // One fstat tells whether the folder is still there (a removed folder has no link
            // left, and nothing can be made in it) and still ours.
            struct stat info {};
            if (::fstat(it->folder->fd(), &info) == 0 && info.st_nlink > 0
                && ownershipProblem(info, it->role).isEmpty()) {
                if (create && !it->ownerOnly) {
                    makeOwnerOnly(it->folder->fd());
                    it->ownerOnly = true;
                }
                return it->folder;
            }
            m_held.erase(it);
        }
        int fd = -1;
        Role role = Role::Folder;
        if (folder == m_root) {
            makeRootWhenMissing(m_root);
            fd = openRoot(m_root, why);
            role = Role::Root;
        } else {
            const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
            const QString above = slash > 0 ? folder.left(slash) : QStringLiteral("/");
            const auto parent = holdLocked(above, create, why);
            if (!parent)
                return nullptr;
            const QByteArray name = QFile::encodeName(folder.mid(slash + 1));
            fd = ::openat(parent->fd(), name.constData(), kFolderFlags);
            if (fd < 0 && errno == ENOENT && create) {
                // mkdir never follows a link standing in the place; it fails on it instead.
                ::mkdirat(parent->fd(), name.constData(), kOwnerOnly);
                fd = ::openat(parent->fd(), name.constData(), kFolderFlags);
            }
            if (fd < 0) {
                const int error = errno;
                // The reader's own link to one of the program's folders is followed; a link
                // deeper down never is.
                if (above == m_root && isLink(parent->fd(), name)) {
                    fd = followOwnLink(parent->fd(), above, name, Role::LinkedTo, why);
                    role = Role::LinkedTo;
                    if (fd < 0)
                        return nullptr;
                } else {
                    refuse(why, folder, openFailure(parent->fd(), name, error));
                    return nullptr;
                }
            }
            if (const QString wrong = ownershipProblem(fd, Role::Folder); !wrong.isEmpty()) {
                ::close(fd);
                refuse(why, folder, wrong);
                return nullptr;
            }
            if (create)
                makeOwnerOnly(fd);
        }
        if (fd < 0)
            return nullptr;
        auto held = std::make_shared<const HeldFolder>(fd);
        m_held.insert(folder, Entry{held, role, create || role == Role::Root});
        return held;
    }

    QMutex m_mutex;
    QString m_root;
    QHash<QString, Entry> m_held;
};

HeldFolders &heldFolders()
{
    static HeldFolders folders;
    return folders;
}

// GStreamer keeps the registry of its plugins in the user's cache folder unless told where, and
// reads where once, when Qt Multimedia first starts it (the picker's camera check, the video
// player): it goes in the data root, unless the reader named a registry of their own. Not among
// the caches, which the reader empties: remade, it costs the next camera check a long while on
// the window's thread, and it is no cache file of the reader's to count.
void placeMediaRegistry(const QString &root)
{
    static const bool readersOwn =
        qEnvironmentVariableIsSet("GST_REGISTRY_1_0") || qEnvironmentVariableIsSet("GST_REGISTRY");
    if (readersOwn)
        return;
    const QByteArray registry = QFile::encodeName(root + QStringLiteral("/gstreamer-registry.bin"));
    if (qgetenv("GST_REGISTRY_1_0") != registry)
        qputenv("GST_REGISTRY_1_0", registry);
}
}

HeldFolder::~HeldFolder()
{
    ::close(m_fd);
}

const char *const Folders::EnvironmentVariable = "PORTAL_CLIENT_DATA_DIR";

void Folders::setDataRoot(const QString &path)
{
    overrideRoot() = path.isEmpty() ? QString() : QDir(path).absolutePath();
    // What was held belongs to the root before: the next root is walked anew.
    heldFolders().clear();
    placeMediaRegistry(namedRoot());
}

QString Folders::dataRoot()
{
    const QString root = namedRoot();
    makeRootWhenMissing(root);
    return root;
}

QString Folders::caches()
{
    return ensure(namedRoot() + QStringLiteral("/Caches"));
}

QString Folders::documents()
{
    return ensure(namedRoot() + QStringLiteral("/Documents"));
}

QString Folders::settings()
{
    return ensure(namedRoot() + QStringLiteral("/Settings"));
}

QString Folders::logs()
{
    return ensure(namedRoot() + QStringLiteral("/Logs"));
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
    return hold(path, create) != nullptr;
}

std::shared_ptr<const HeldFolder> Folders::hold(const QString &path, bool create, QString *why)
{
    const QString root = namedRoot();
    const QString folder = cleanFolderPath(path);
    if (!isUnder(folder, root)) {
        // Outside the data root (a folder the reader chose): opened each time, as it is.
        if (create)
            QDir().mkpath(folder);
        const QByteArray encoded = QFile::encodeName(folder);
        const int fd = ::open(encoded.constData(), kFolderFlags);
        if (fd < 0) {
            refuse(why, folder, openFailure(AT_FDCWD, encoded, errno));
            return nullptr;
        }
        return std::make_shared<const HeldFolder>(fd);
    }
    return heldFolders().hold(root, folder, create, why);
}

void Folders::forget(const QString &path)
{
    heldFolders().forget(cleanFolderPath(path));
}

int Folders::openFolder(const QString &path, bool create, QString *why)
{
    const auto held = hold(path, create, why);
    if (!held)
        return -1;
    // Opened anew rather than copied: a copy would share the reading position of a listing.
    const int fd = ::openat(held->fd(), ".", kFolderFlags);
    return fd >= 0 ? fd : refuse(why, path, QStringLiteral("cannot be opened (%1)").arg(systemError(errno)));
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
                if (S_ISDIR(info.st_mode) && info.st_uid != ownUser()) {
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
