#include "OwnFile.h"

#include "Folders.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

uid_t ownUser()
{
    static const uid_t user = ::geteuid();
    return user;
}

// Opens the file `name` of the folder held for `path`'s folder, not following a link, and checks
// that it is a plain file of ours (and, to append to, has no other name). -1 when missing or
// refused; the reason is put into words only when `error` asks for it.
int openChecked(const QString &path, bool append, QString *error, struct stat *found)
{
    const QFileInfo info(path);
    QString why;
    const auto folder = Folders::hold(info.absolutePath(), false, error ? &why : nullptr);
    if (!folder) {
        fail(error, why);
        return -1;
    }
    const QByteArray name = QFile::encodeName(info.fileName());
    // Non-blocking, so that a pipe put in the file's place cannot hold the open; it is refused
    // below as not a plain file.
    const int flags = O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK
                      | (append ? O_WRONLY | O_APPEND | O_CREAT : O_RDONLY);
    const int fd = ::openat(folder->fd(), name.constData(), flags, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        const int openError = errno;
        if (error)
            *error = QStringLiteral("%1 %2").arg(path, openError == ELOOP
                                                           ? QStringLiteral("is a link")
                                                           : QString::fromLocal8Bit(std::strerror(openError)));
        return -1;
    }
    const char *wrong = nullptr;
    int statError = 0;
    if (::fstat(fd, found) != 0)
        statError = errno;
    else if (!S_ISREG(found->st_mode))
        wrong = "is not a plain file";
    else if (found->st_uid != ownUser())
        wrong = "belongs to another account";
    else if (append && found->st_nlink != 1)
        wrong = "has another name (a hard link)";
    if (wrong || statError) {
        ::close(fd);
        if (error)
            *error = path + QLatin1Char(' ')
                     + (wrong ? QString::fromLatin1(wrong) : QString::fromLocal8Bit(std::strerror(statError)));
        return -1;
    }
    return fd;
}
}

bool OwnFile::open(QFile &file, const QString &path, QIODevice::OpenMode mode, QString *error)
{
    const bool append = mode == (QIODevice::WriteOnly | QIODevice::Append);
    if (!append && mode != QIODevice::ReadOnly)
        return fail(error, QStringLiteral("%1: only reading and appending are offered").arg(path));
    struct stat found {};
    const int fd = openChecked(path, append, error, &found);
    if (fd < 0)
        return false;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (append && (found.st_mode & 07777) != (S_IRUSR | S_IWUSR))
        ::fchmod(fd, S_IRUSR | S_IWUSR);
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(error, file.errorString());
    }
    return true;
}

std::optional<QByteArray> OwnFile::read(const QString &path)
{
    struct stat found {};
    const int fd = openChecked(path, false, nullptr, &found);
    if (fd < 0)
        return std::nullopt;
    // A plain file never blocks, non-blocking or not; it may grow or shrink while it is read.
    QByteArray bytes;
    bytes.resize(qsizetype(found.st_size) + 1);
    qsizetype done = 0;
    for (;;) {
        if (done == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t got = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ::close(fd);
            if (got < 0)
                return std::nullopt;
            bytes.truncate(done);
            return bytes;
        }
        done += got;
    }
}

bool OwnFile::exists(const QString &path)
{
    // What opening would find, without opening: a plain file of ours at the name itself.
    const QFileInfo info(path);
    const auto folder = Folders::hold(info.absolutePath(), false);
    struct stat found {};
    return folder
           && ::fstatat(folder->fd(), QFile::encodeName(info.fileName()).constData(), &found, AT_SYMLINK_NOFOLLOW) == 0
           && S_ISREG(found.st_mode) && found.st_uid == ownUser();
}

bool OwnFile::hasOtherNames(const QString &path)
{
    struct stat found {};
    const int fd = openChecked(path, false, nullptr, &found);
    if (fd < 0)
        return false;
    ::close(fd);
    return found.st_nlink > 1;
}
