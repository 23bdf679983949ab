#pragma once

#include <QSet>
#include <functional>
#include <memory>

class QObject;

// Hears the requesters of pictures go. Each object given is watched once, however often it is
// given; soon after one or more of them were destroyed the action runs, once for all of them (a
// page going destroys many at once). Main thread only.
class RequesterWatch
{
public:
    explicit RequesterWatch(std::function<void()> action);
    ~RequesterWatch();
    RequesterWatch(const RequesterWatch &) = delete;
    RequesterWatch &operator=(const RequesterWatch &) = delete;

    void watch(QObject *requester);
    // Runs the action soon after, once, however often this is asked before then.
    void actSoon();

private:
    std::function<void()> m_action;
    // Ends what is heard of the requesters when the watch goes.
    std::unique_ptr<QObject> m_context;
    QSet<const QObject *> m_watched;
    bool m_posted = false;
};
