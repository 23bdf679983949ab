#pragma once

// The QObjects alive, by class, for benchmarks that look for what grows over many rounds; and
// fields of the process's memory status.

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <functional>

#ifdef __GLIBC__
#include <malloc.h>
#endif

// Qt Core's table of debugging hooks (as object inspectors use it): called as every QObject is
// made and destroyed.
extern Q_DECL_IMPORT quintptr qtHookData[];

namespace ObjectCensus {

enum HookIndex { AddQObject = 3, RemoveQObject = 4 };

// Never destroyed: objects still go after main has returned.
inline QMutex &liveLock()
{
    static auto *lock = new QMutex;
    return *lock;
}
inline QSet<QObject *> &live()
{
    static auto *objects = new QSet<QObject *>;
    return *objects;
}
inline void objectAdded(QObject *object)
{
    QMutexLocker locker(&liveLock());
    live().insert(object);
}
inline void objectRemoved(QObject *object)
{
    QMutexLocker locker(&liveLock());
    live().remove(object);
}

// Counts every QObject made from now on until stop().
inline void start()
{
    qtHookData[AddQObject] = reinterpret_cast<quintptr>(&objectAdded);
    qtHookData[RemoveQObject] = reinterpret_cast<quintptr>(&objectRemoved);
}
inline void stop()
{
    qtHookData[AddQObject] = 0;
    qtHookData[RemoveQObject] = 0;
}

// The main thread's objects by class name; those of other threads under one name.
inline QMap<QString, int> census()
{
    QMap<QString, int> counts;
    QThread *main = QCoreApplication::instance()->thread();
    QMutexLocker locker(&liveLock());
    for (QObject *object : std::as_const(live())) {
        if (object->thread() == main)
            ++counts[QString::fromLatin1(object->metaObject()->className())];
        else
            ++counts[QStringLiteral("(objects of other threads)")];
    }
    return counts;
}

inline int total(const QMap<QString, int> &counts)
{
    int n = 0;
    for (int c : counts)
        n += c;
    return n;
}

// A "Field: N kB" line of /proc/self/status (VmRSS, VmHWM), in kB; 0 where there is none.
inline qint64 statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+)\\s+kB").arg(QLatin1String(field)),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

// The resident memory in MB once the allocator has handed back what it can.
inline double trimmedResidentMb()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    return statusKb("VmRSS") / 1024.0;
}

// Windows of their own (shown or not) by object name, else class: widgets nobody holds.
inline QMap<QString, int> topLevelWidgets()
{
    QMap<QString, int> counts;
    for (const QWidget *widget : QApplication::topLevelWidgets())
        ++counts[widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                : widget->objectName()];
    return counts;
}

// Prints each name counted more often in `after` than in `before`, or "none". With `per`, also
// the growth per step over `steps` steps ("per round"); `explain` may add lines under a name.
inline void printGrown(const QMap<QString, int> &before, const QMap<QString, int> &after, const char *per = nullptr,
                       int steps = 1, const std::function<void(const QString &)> &explain = {})
{
    bool grew = false;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const int was = before.value(it.key());
        if (it.value() <= was)
            continue;
        grew = true;
        std::printf("  %-40s %6d -> %6d", qPrintable(it.key()), was, it.value());
        if (per)
            std::printf("  (+%.2f %s)", double(it.value() - was) / std::max(1, steps), per);
        std::printf("\n");
        if (explain)
            explain(it.key());
    }
    if (!grew)
        std::printf("  none\n");
}

} // namespace ObjectCensus
