/*
 * Hears watched objects' destroyed signals and folds them into one posted run of the action; both
 * the connections and the posted call are tied to the context object, so they end with the watch.
 */
#include "RequesterWatch.h"

#include "MainQueue.h"

#include <QObject>

RequesterWatch::RequesterWatch(std::function<void()> action)
    : m_action(std::move(action)), m_context(std::make_unique<QObject>())
{
}

RequesterWatch::~RequesterWatch() = default;

void RequesterWatch::watch(QObject *requester)
{
    if (!requester || m_watched.contains(requester))
        return;
    m_watched.insert(requester);
    QObject::connect(requester, &QObject::destroyed, m_context.get(), [this, requester]() {
        m_watched.remove(requester);
        actSoon();
    });
}

void RequesterWatch::actSoon()
{
    if (m_posted)
        return;
    m_posted = true;
    MainQueue::post(
        [this]() {
            // Cleared before the action, so destructions heard during it post a fresh run.
            m_posted = false;
            m_action();
        },
        m_context.get());
}
