#include "SendQueue.h"

#include <QUrl>
#include <algorithm>

SendQueue::SendQueue(Transport &transport, int bound, int hostBound, qint64 (*maxBytes)())
    : m_transport(transport), m_bound(bound), m_hostBound(hostBound), m_maxBytes(maxBytes)
{
}

QString SendQueue::hostOf(const QString &address)
{
    const QUrl url = HttpClient::toUrl(address);
    const QString scheme = url.scheme().toLower();
    return scheme + QStringLiteral("://") + url.host().toLower() + QLatin1Char(':')
           + QString::number(url.port(scheme == QLatin1String("https") ? 443 : 80));
}

quint64 SendQueue::add(Outgoing request)
{
    const quint64 id = ++m_lastId;
    m_waiting.push_back({id, hostOf(request.address), std::move(request)});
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
    for (auto it = m_waiting.begin(); it != m_waiting.end() && m_sent.size() < m_bound;) {
        if (m_perHost.value(it->host) >= m_hostBound) {
            ++it;
            continue;
        }
        Waiting next = std::move(*it);
        it = m_waiting.erase(it);
        start(std::move(next));
        // Starting may have finished requests and started others: the queue is read again.
        it = m_waiting.begin();
    }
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
