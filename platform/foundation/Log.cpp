#include "Log.h"

#include "Folders.h"
#include "OwnFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <cstdio>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace {
struct LogState
{
    QMutex mutex;
    QMap<int, QStringList> captures;
    int nextId = 1;
    bool quiet = false;
    qint64 rotationBytes = Log::DefaultRotationBytes;
    QString refusedFile; // the log file last found not to be ours, said once
    QSet<QString> writtenOnce;
};

// A file that would pass the limit with the line is moved aside first, replacing the one moved
// aside before, so the log takes at most twice the limit. Only a file of ours is appended to
// (OwnFile): a link or another account's file in its place leaves the log to standard error.
void append(LogState &s, const QString &path, const QByteArray &stamped)
{
    QFile file;
    QString why;
    const auto open = [&] { return OwnFile::open(file, path, QIODevice::WriteOnly | QIODevice::Append, &why); };
    // A log with a second name (a backup the user made with a hard link) is never appended to:
    // that would write into the other name too. Our name is let go and a new log begins; the
    // other name keeps what was written.
    // Names are let go of and moved within the logs folder as it is held, never through a link
    // that took the place of a folder on the way.
    const QFileInfo info(path);
    const QByteArray name = QFile::encodeName(info.fileName());
    const auto folder = Folders::hold(info.absolutePath(), false);
    if (!open() && folder && OwnFile::hasOtherNames(path) && ::unlinkat(folder->fd(), name.constData(), 0) == 0)
        open();
    if (!file.isOpen()) {
        if (s.refusedFile != path && !s.quiet)
            std::fputs(qPrintable(QStringLiteral("The log goes to standard error only: %1\n").arg(why)), stderr);
        s.refusedFile = path;
        return;
    }
    if (file.size() > 0 && file.size() + stamped.size() > s.rotationBytes) {
        file.close();
        // rename takes the place of whatever stands at the older name, a link too, without
        // writing into what it points at.
        if (folder)
            ::renameat(folder->fd(), name.constData(), folder->fd(), (name + ".1").constData());
        if (!open())
            return;
    }
    file.write(stamped);
}

LogState &state()
{
    static LogState s;
    return s;
}
}

void Log::write(const QString &line)
{
    LogState &s = state();
    QMutexLocker lock(&s.mutex);
    for (auto it = s.captures.begin(); it != s.captures.end(); ++it)
        it.value().append(line);
    const QByteArray stamped = QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toUtf8()
                               + ' ' + line.toUtf8() + '\n';
    if (!s.quiet)
        std::fputs(stamped.constData() + stamped.indexOf(' ') + 1, stderr);
    append(s, filePath(), stamped);
}

void Log::writeOnce(const QString &line)
{
    {
        LogState &s = state();
        QMutexLocker lock(&s.mutex);
        // Bounded: past a few thousand distinct lines they may come again.
        if (s.writtenOnce.size() >= 4096)
            s.writtenOnce.clear();
        if (s.writtenOnce.contains(line))
            return;
        s.writtenOnce.insert(line);
    }
    write(line);
}

QString Log::filePath()
{
    return Folders::logs() + QStringLiteral("/client.log");
}

void Log::setRotationBytes(qint64 bytes)
{
    QMutexLocker lock(&state().mutex);
    state().rotationBytes = bytes > 0 ? bytes : DefaultRotationBytes;
}

void Log::setQuiet(bool quiet)
{
    QMutexLocker lock(&state().mutex);
    state().quiet = quiet;
}

Log::Capture::Capture()
{
    LogState &s = state();
    QMutexLocker lock(&s.mutex);
    m_id = s.nextId++;
    s.captures.insert(m_id, {});
}

Log::Capture::~Capture()
{
    LogState &s = state();
    QMutexLocker lock(&s.mutex);
    s.captures.remove(m_id);
}

QStringList Log::Capture::lines() const
{
    LogState &s = state();
    QMutexLocker lock(&s.mutex);
    return s.captures.value(m_id);
}

bool Log::Capture::contains(const QString &fragment) const
{
    const QStringList all = lines();
    for (const QString &line : all)
        if (line.contains(fragment))
            return true;
    return false;
}
