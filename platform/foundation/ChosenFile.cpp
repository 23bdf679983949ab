#include "ChosenFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool ChosenFile::open(QFile &file, const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking, so that a pipe or device at the path cannot hold the open; it is refused
    // below as not a plain file.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat found {};
    if (::fstat(fd, &found) != 0 || !S_ISREG(found.st_mode)) {
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}
