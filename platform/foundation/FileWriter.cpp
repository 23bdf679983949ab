#include "FileWriter.h"

#include "Folders.h"
#include "Log.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The file's name and six letters or digits.
QByteArray temporaryName(const QByteArray &name)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray temporary = name + '.';
    for (int i = 0; i < 6; ++i)
        temporary += letters[QRandomGenerator::global()->bounded(int(sizeof(letters) - 1))];
    return temporary;
}

bool writeAll(int fd, const QByteArray &bytes, QString *why)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        // A short write is followed by one that fails with the reason (a full disk).
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            *why = written < 0 ? systemError(errno) : QStringLiteral("nothing could be written");
            return false;
        }
        done += written;
    }
    return true;
}
}

bool FileWriter::write(const QString &path, const QByteArray &bytes, Access access, QString *error)
{
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QFileInfo info(path);
    const QByteArray name = QFile::encodeName(info.fileName());
    QString why;
    const auto held = Folders::hold(info.absolutePath(), false, &why);
    if (!held)
        return fail(why);
    const int folder = held->fd();
    // Made new (O_EXCL): an entry standing at a temporary name is never opened. A private file is
    // the owner's alone from its first byte.
    const mode_t mode = access == Access::Private ? S_IRUSR | S_IWUSR : 0666;
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = temporaryName(name);
        fd = ::openat(folder, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        why = systemError(errno);
        return fail(why);
    }
    bool done = writeAll(fd, bytes, &why);
    if (done && access == Access::Private && ::fsync(fd) != 0) {
        why = systemError(errno);
        done = false;
    }
    if (::close(fd) != 0 && done) {
        why = systemError(errno);
        done = false;
    }
    // Until here the earlier file stands as it was; rename puts the new one in its place at once.
    if (done && ::renameat(folder, temporary.constData(), folder, name.constData()) != 0) {
        why = systemError(errno);
        done = false;
    }
    if (!done)
        ::unlinkat(folder, temporary.constData(), 0);
    return done ? true : fail(why);
}

bool FileWriter::writeCache(const QString &path, const QByteArray &bytes)
{
    QString error;
    if (write(path, bytes, Access::Shared, &error))
        return true;
    static QMutex mutex;
    static QSet<QString> told;
    const QString folder = QFileInfo(path).absolutePath();
    {
        QMutexLocker lock(&mutex);
        if (told.contains(folder))
            return false;
        told.insert(folder);
    }
    Log::write(QStringLiteral("A cache in %1 could not be stored (%2); later failures there go unlogged")
                   .arg(folder, error));
    return false;
}
