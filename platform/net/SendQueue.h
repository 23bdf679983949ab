#pragma once

#include "HttpClient.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <deque>
#include <functional>

// A request as it waits for its turn: plain values, so that nothing is opened before it goes.
struct Outgoing
{
    QString address;
    QByteArray verb;
    QByteArray contentType;
    QByteArray body;
    bool multipart = false;
    FormFields form;           // multipart only
    QList<HttpFilePart> files; // multipart only
    std::function<void(const HttpAnswer &)> done;
};

// The wire beneath a send queue. `start` sends the request at once, within the time and size
// limits, and runs its `done` on the main thread exactly once, unless the request is dropped
// first; `drop` lets a request go without a word and frees what it holds.
class Transport
{
public:
    virtual ~Transport() = default;
    virtual quint64 start(Outgoing request, double timeoutSeconds, qint64 maxBytes) = 0;
    virtual void drop(quint64 transfer) = 0;
};

// Requests of one kind (portal answers, pictures): a bounded number on the wire, and of those a
// bounded number to any one host; the rest first come first served among those whose host has
// room. A finished request (answered, failed, timed out or cancelled) lets the next one go.
class SendQueue
{
public:
    SendQueue(Transport &transport, int bound, int hostBound, qint64 (*maxBytes)());

    quint64 add(Outgoing request);
    // A waiting request leaves the queue; one on the wire is dropped and frees its place at
    // once. Its `done` is not called.
    void cancel(quint64 id);
    // Requests on the wire now.
    int sentCount() const { return int(m_sent.size()); }

    // The host a request goes to, as connections are kept: scheme, host and port.
    static QString hostOf(const QString &address);

private:
    struct Waiting
    {
        quint64 id;
        QString host;
        Outgoing request;
    };
    struct Sent
    {
        QString host;
        quint64 transfer = 0;
    };

    void release(QHash<quint64, Sent>::iterator sent);
    void pump();
    void start(Waiting waiting);

    Transport &m_transport;
    int m_bound;
    int m_hostBound;
    qint64 (*m_maxBytes)();
    quint64 m_lastId = 0;
    std::deque<Waiting> m_waiting;
    QHash<quint64, Sent> m_sent;
    QHash<QString, int> m_perHost;
};
