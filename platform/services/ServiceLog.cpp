/*
 * Keeps every recorded call in one process-wide list, in call order; the readers copy or filter
 * it, and clear empties it.
 */
#include "ServiceLog.h"

namespace {
QList<ServiceLog::Entry> &log()
{
    static QList<ServiceLog::Entry> entries;
    return entries;
}
}

void ServiceLog::record(const QString &name, const QVariantMap &arguments)
{
    log().append({name, arguments});
}

QList<ServiceLog::Entry> ServiceLog::entries()
{
    // Returns a copy, so later records don't change what the caller holds.
    return log();
}

QStringList ServiceLog::names()
{
    QStringList out;
    for (const Entry &e : log())
        out.append(e.name);
    return out;
}

QList<ServiceLog::Entry> ServiceLog::entriesNamed(const QString &name)
{
    QList<Entry> out;
    for (const Entry &e : log())
        if (e.name == name)
            out.append(e);
    return out;
}

void ServiceLog::clear()
{
    log().clear();
}
