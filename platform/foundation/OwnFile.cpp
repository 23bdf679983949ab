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
}

bool OwnFile::open(QFile &file, const QString &path, QIODevice::OpenMode mode, QString *error)
{
    const bool append = mode == (QIODevice::WriteOnly | QIODevice::Append);
    if (!append && mode != QIODevice::ReadOnly)
        return fail(error, QStringLiteral("%1: only reading and appending are offered").arg(path));
    const QFileInfo info(path);
    QString why;
    const int folder = Folders::openFolder(info.absolutePath(), false, &why);
    if (folder < 0)
        return fail(error, why);
    const QByteArray name = QFile::encodeName(info.fileName());
    // Non-blocking, so that a pipe put in the file's place cannot hold the open; it is refused
    // below as not a plain file.
    const int flags = O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK
                      | (append ? O_WRONLY | O_APPEND | O_CREAT : O_RDONLY);
    const int fd = ::openat(folder, name.constData(), flags, S_IRUSR | S_IWUSR);
    const int openError = errno;
    ::close(folder);
    if (fd < 0)
        return fail(error, QStringLiteral("%1 %2").arg(path, openError == ELOOP
                                                               ? QStringLiteral("is a link")
                                                               : QString::fromLocal8Bit(std::strerror(openError))));
    struct stat found {};
    QString wrong;
    if (::fstat(fd, &found) != 0)
        wrong = QString::fromLocal8Bit(std::strerror(errno));
    else if (!S_ISREG(found.st_mode))
        wrong = QStringLiteral("is not a plain file");
    else if (found.st_uid != ::geteuid())
        wrong = QStringLiteral("belongs to another account");
    else if (append && found.st_nlink != 1)
        wrong = QStringLiteral("has another name (a hard link)");
    if (!wrong.isEmpty()) {
        ::close(fd);
        return fail(error, path + QLatin1Char(' ') + wrong);
    }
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
    QFile file;
    if (!open(file, path, QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool OwnFile::exists(const QString &path)
{
    QFile file;
    return open(file, path, QIODevice::ReadOnly);
}

bool OwnFile::hasOtherNames(const QString &path)
{
    QFile file;
    if (!open(file, path, QIODevice::ReadOnly))
        return false;
    struct stat found {};
    return ::fstat(file.handle(), &found) == 0 && found.st_nlink > 1;
}
