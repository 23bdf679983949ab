#pragma once

#include "HttpClient.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <deque>
#include <functional>
#include <memory>

class QObject;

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

    // The failure of a request that found no answer within its time limit.
    static QString timeLimitError() { return QStringLiteral("no answer within the time limit"); }
};

// Requests of one kind (portal answers, pictures): a bounded number on the wire, and of those a
// bounded number to any one host; the rest first come first served among those whose host has
// room. A finished request (answered, failed, timed out or cancelled) lets the next one go.
//
// A request may say whether what it is for is on screen: such requests go before the others,
// and a share of each bound (a third of it) is kept for them, so that requests for what is not
// on screen (a page beside the one shown, a prefetch), stalled, never hold every place. Whether
// a request is on screen is asked each time the queue picks the next one, and again soon while
// one waits only for not being on screen, so that one scrolled into view moves up.
class SendQueue
{
public:
    // Whether what the request is for is on screen now. A request without one counts as on
    // screen.
    using OnScreen = std::function<bool()>;

    SendQueue(Transport &transport, int bound, int hostBound, qint64 (*maxBytes)());
    ~SendQueue();
    SendQueue(const SendQueue &) = delete;
    SendQueue &operator=(const SendQueue &) = delete;

    quint64 add(Outgoing request, OnScreen onScreen = {});
    // A waiting request leaves the queue; one on the wire is dropped and frees its place at
    // once. Its `done` is not called.
    void cancel(quint64 id);
    // Requests on the wire now.
    int sentCount() const { return int(m_sent.size()); }

    // The host a request goes to, as connections are kept: scheme, host and port.
    static QString hostOf(const QString &address);

    // How long a request that waits only for not being on screen waits before it is asked again.
    static constexpr double LookAgainSeconds = 0.2;

private:
    struct Waiting
    {
        quint64 id;
        QString host;
        Outgoing request;
        OnScreen onScreen;
    };
    struct Sent
    {
        QString host;
        quint64 transfer = 0;
    };

    void release(QHash<quint64, Sent>::iterator sent);
    void pump();
    void start(Waiting waiting);
    void lookAgainSoon();

    Transport &m_transport;
    int m_bound;
    int m_hostBound;
    // Places of the overall bound and of each host's that only requests on screen may take.
    int m_reserved;
    int m_hostReserved;
    qint64 (*m_maxBytes)();
    quint64 m_lastId = 0;
    std::deque<Waiting> m_waiting;
    QHash<quint64, Sent> m_sent;
    QHash<QString, int> m_perHost;
    // Ends the looks posted for later when the queue goes.
    std::unique_ptr<QObject> m_context;
    bool m_lookPosted = false;
};
