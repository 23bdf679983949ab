#include "SendQueue.h"

#include "MainQueue.h"

#include <QObject>
#include <QUrl>
#include <algorithm>

namespace {
// A third of a bound, at least one place of any bound above one.
int reserveOf(int bound)
{
    return bound > 1 ? qMax(1, bound / 3) : 0;
}
}

SendQueue::SendQueue(Transport &transport, int bound, int hostBound, qint64 (*maxBytes)())
    : m_transport(transport), m_bound(bound), m_hostBound(hostBound), m_reserved(reserveOf(bound)),
      m_hostReserved(reserveOf(hostBound)), m_maxBytes(maxBytes), m_context(std::make_unique<QObject>())
{
}

SendQueue::~SendQueue() = default;

QString SendQueue::hostOf(const QString &address)
{
    const QUrl url = HttpClient::toUrl(address);
    const QString scheme = url.scheme().toLower();
    return scheme + QStringLiteral("://") + url.host().toLower() + QLatin1Char(':')
           + QString::number(url.port(scheme == QLatin1String("https") ? 443 : 80));
}

quint64 SendQueue::add(Outgoing request, OnScreen onScreen)
{
    const quint64 id = ++m_lastId;
    m_waiting.push_back({id, hostOf(request.address), std::move(request), std::move(onScreen)});
    pump();
    return id;
}

void SendQueue::cancel(quint64 id)
{
    const auto waiting =
        std::find_if(m_waiting.begin(), m_waiting.end(), [id](const Waiting &entry) { return entry.id == id; });
    if (waiting != m_waiting.end()) {
        m_waiting.erase(waiting);
        return;
    }
    const auto sent = m_sent.find(id);
    if (sent == m_sent.end())
        return;
    const quint64 transfer = sent->transfer;
    release(sent);
    if (transfer != 0)
        m_transport.drop(transfer);
    pump();
}

// Frees the place of a request that has finished or been let go of.
void SendQueue::release(QHash<quint64, Sent>::iterator sent)
{
    if (--m_perHost[sent->host] <= 0)
        m_perHost.remove(sent->host);
    m_sent.erase(sent);
}

void SendQueue::pump()
{
    for (;;) {
        if (m_sent.size() >= m_bound)
            return;
        const bool roomOffScreen = m_sent.size() < m_bound - m_reserved;
        // The first request on screen whose host has room; else the first of the others whose
        // host has room outside the share kept for what is on screen.
        auto next = m_waiting.end();
        auto nextOffScreen = m_waiting.end();
        bool heldBack = false;
        for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
            const int onHost = m_perHost.value(it->host);
            if (onHost >= m_hostBound)
                continue;
            if (!it->onScreen || it->onScreen()) {
                next = it;
                break;
            }
            if (nextOffScreen == m_waiting.end() && roomOffScreen && onHost < m_hostBound - m_hostReserved)
                nextOffScreen = it;
            else
                heldBack = true;
        }
        if (next == m_waiting.end())
            next = nextOffScreen;
        if (next == m_waiting.end()) {
            // A request that would go if it were on screen is asked again soon: it may have
            // been scrolled into view meanwhile.
            if (heldBack)
                lookAgainSoon();
            return;
        }
        Waiting waiting = std::move(*next);
        m_waiting.erase(next);
        // Starting may finish requests and start others: the queue is read again.
        start(std::move(waiting));
    }
}

void SendQueue::lookAgainSoon()
{
    if (m_lookPosted)
        return;
    m_lookPosted = true;
    MainQueue::postAfter(
        LookAgainSeconds,
        [this]() {
            m_lookPosted = false;
            pump();
        },
        m_context.get());
}

void SendQueue::start(Waiting waiting)
{
    const quint64 id = waiting.id;
    ++m_perHost[waiting.host];
    m_sent.insert(id, Sent{waiting.host, 0});
    Outgoing request = std::move(waiting.request);
    request.done = [this, id, done = std::move(request.done)](const HttpAnswer &answer) {
        const auto sent = m_sent.find(id);
        if (sent == m_sent.end())
            return; // let go of
        release(sent);
        pump();
        done(answer);
    };
    const quint64 transfer = m_transport.start(std::move(request), HttpClient::timeoutSeconds(), m_maxBytes());
    const auto sent = m_sent.find(id);
    if (sent != m_sent.end())
        sent->transfer = transfer;
}
