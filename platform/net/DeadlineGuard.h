#pragma once

#include "SendQueue.h"

#include <QTimer>
#include <functional>
#include <memory>
#include <unordered_map>

// Frees a request's place at its time limit, and a little after, whatever the transport
// beneath reports: a transport held up below (a name lookup that does not return, a worker
// kept busy) must not hold the queue's places with it. Such a request is dropped below and
// fails with the time-limit error. Main thread only.
class DeadlineGuard : public Transport
{
public:
    // Room for the transport's own time limit to end the request first.
    static constexpr double DefaultGraceSeconds = 1.0;

    explicit DeadlineGuard(Transport &wire, double graceSeconds = DefaultGraceSeconds);
    ~DeadlineGuard() override;
    DeadlineGuard(const DeadlineGuard &) = delete;
    DeadlineGuard &operator=(const DeadlineGuard &) = delete;

    quint64 start(Outgoing request, double timeoutSeconds, qint64 maxBytes) override;
    void drop(quint64 transfer) override;

private:
    struct Guarded
    {
        quint64 below = 0;
        std::unique_ptr<QTimer> timer;
        std::function<void(const HttpAnswer &)> done;
    };

    void finish(quint64 id, const HttpAnswer &answer);
    void expire(quint64 id);

    Transport &m_wire;
    double m_graceSeconds;
    quint64 m_lastId = 0;
    std::unordered_map<quint64, Guarded> m_guarded;
};
