/*
 * Gives each request its own id and a single-shot timer set to its time limit plus grace.
 * Whichever of finish or expire comes first erases the entry, so the caller's done runs once and
 * the later one returns early; expire also drops the request below and answers with the time-limit
 * error.
 */
#include "DeadlineGuard.h"

#include <cmath>

DeadlineGuard::DeadlineGuard(Transport &wire, double graceSeconds) : m_wire(wire), m_graceSeconds(graceSeconds) {}

DeadlineGuard::~DeadlineGuard() = default;

quint64 DeadlineGuard::start(Outgoing request, double timeoutSeconds, qint64 maxBytes)
{
    const quint64 id = ++m_lastId;
    Guarded &guarded = m_guarded[id];
    guarded.done = std::move(request.done);
    guarded.timer = std::make_unique<QTimer>();
    guarded.timer->setSingleShot(true);
    QObject::connect(guarded.timer.get(), &QTimer::timeout, guarded.timer.get(), [this, id]() { expire(id); });
    const double limitMs = (timeoutSeconds + m_graceSeconds) * 1000.0;
    // QTimer takes an int of milliseconds, hence the clamp; e.g. a 30 s limit plus 1 s grace
    // starts the timer at 31000 ms.
    guarded.timer->start(limitMs < 2e9 ? int(std::llround(limitMs)) : 2000000000);

    // Answers from below pass through finish, so one arriving after expire is ignored.
    request.done = [this, id](const HttpAnswer &answer) { finish(id, answer); };
    const quint64 below = m_wire.start(std::move(request), timeoutSeconds, maxBytes);
    // It may have ended inside the call.
    const auto it = m_guarded.find(id);
    if (it != m_guarded.end())
        it->second.below = below;
    return id;
}

void DeadlineGuard::drop(quint64 transfer)
{
    const auto it = m_guarded.find(transfer);
    if (it == m_guarded.end())
        return;
    const quint64 below = it->second.below;
    // Erased before dropping below, so an answer the drop reports finds no entry.
    m_guarded.erase(it);
    m_wire.drop(below);
}

void DeadlineGuard::finish(quint64 id, const HttpAnswer &answer)
{
    const auto it = m_guarded.find(id);
    if (it == m_guarded.end())
        return;
    // Moved out before erasing, so done may call start or drop again while this entry is already
    // gone.
    const auto done = std::move(it->second.done);
    m_guarded.erase(it);
    done(answer);
}

void DeadlineGuard::expire(quint64 id)
{
    const auto it = m_guarded.find(id);
    if (it == m_guarded.end())
        return;
    const quint64 below = it->second.below;
    const auto done = std::move(it->second.done);
    // The timer is in its own signal: it goes once that has returned.
    it->second.timer.release()->deleteLater();
    m_guarded.erase(it);
    m_wire.drop(below);
    HttpAnswer answer;
    answer.error = Transport::timeLimitError();
    done(answer);
}
