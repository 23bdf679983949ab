#include "NotificationCenter.h"

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(QObject *observer, const QString &name, Handler handler)
{
    if (!observer || name.isEmpty() || !handler)
        return;
    // Registrations of observers that went are dropped here too, not only on a post: a name
    // nobody posts would otherwise keep every handler (and what it holds) of every page that
    // ever listened for it.
    m_entries.removeIf([](const Entry &e) { return !e.observer; });
    m_entries.append({observer, name, std::move(handler)});
}

void NotificationCenter::removeObserver(QObject *observer, const QString &name)
{
    m_entries.removeIf([&](const Entry &e) {
        return !e.observer || (e.observer == observer && (name.isEmpty() || e.name == name));
    });
}

void NotificationCenter::post(const QString &name, const QVariantMap &userInfo)
{
    m_listeners.removeIf([](const Listener &l) { return !l.listener; });
    const QList<Listener> listeners = m_listeners;
    for (const Listener &l : listeners)
        if (l.listener)
            l.handler(name, userInfo);
    m_entries.removeIf([](const Entry &e) { return !e.observer; });
    // Handlers may add or remove observers: walk a copy.
    const QList<Entry> entries = m_entries;
    for (const Entry &e : entries) {
        if (e.name == name && e.observer)
            e.handler(userInfo);
    }
}

int NotificationCenter::observerCount(const QString &name) const
{
    int n = 0;
    for (const Entry &e : m_entries)
        if (e.observer && e.name == name)
            ++n;
    return n;
}

void NotificationCenter::addPostListener(QObject *listener, PostListener handler)
{
    if (!listener || !handler)
        return;
    m_listeners.removeIf([](const Listener &l) { return !l.listener; });
    m_listeners.append({listener, std::move(handler)});
}

void NotificationCenter::removePostListener(QObject *listener)
{
    m_listeners.removeIf([&](const Listener &l) { return !l.listener || l.listener == listener; });
}
