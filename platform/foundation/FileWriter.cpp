#include "FileWriter.h"

#include "Log.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <unistd.h>

bool FileWriter::write(const QString &path, const QByteArray &bytes, Access access, QString *error)
{
    // Until commit() the new bytes are in a temporary file beside the old one; leaving without
    // committing removes it.
    QSaveFile file(path);
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // Unbuffered, each write reaches the file system at once and says what it really wrote.
    // Buffered, the last bytes would go out in the flush inside commit(), which commits the file
    // cut short when that flush fails.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file.errorString());
    if (access == Access::Private && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return fail(file.errorString());
    qint64 done = 0;
    while (done < bytes.size()) {
        // A short write is followed by one that fails with the reason.
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return fail(file.errorString());
        done += written;
    }
    if (!file.flush())
        return fail(file.errorString());
    if (access == Access::Private && ::fsync(file.handle()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (!file.commit())
        return fail(file.errorString());
    return true;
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
