#include "Log.h"

#include "Folders.h"

#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <cstdio>

namespace {
struct LogState
{
    QMutex mutex;
    QMap<int, QStringList> captures;
    int nextId = 1;
    bool quiet = false;
};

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
    QFile file(Folders::logs() + QStringLiteral("/client.log"));
    if (file.open(QIODevice::Append | QIODevice::WriteOnly))
        file.write(stamped);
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
