#pragma once

#include "HttpServerRequest.h"
#include "HttpServerResponse.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <atomic>
#include <functional>

class HttpConnection;
class QTcpServer;

// A small HTTP/1.1 server for loopback use: keep-alive, pipelined requests answered in order,
// Content-Length or chunked bodies, delayed and never-sent answers, chunked bodies that never
// end, header sections that never end, connections closed without an answer.
// Everything runs in the thread the server lives in; the handler is called there, once per
// request, as soon as it has arrived.
class MiniHttpServer : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<HttpServerResponse(const HttpServerRequest &request)>;

    static constexpr qint64 DefaultMaxRequestBytes = 32 * 1024 * 1024;
    static constexpr qint64 MaxHeaderBytes = 64 * 1024;
    // An endless body stops growing here (it still never ends), so that a client that takes
    // everything cannot take the machine's memory with it.
    static constexpr qint64 MaxEndlessBytes = 64 * 1024 * 1024;
    // A flood of header lines stops here likewise (its header section still never ends).
    static constexpr qint64 MaxFloodBytes = 16 * 1024 * 1024;

    explicit MiniHttpServer(Handler handler, QObject *parent = nullptr);
    ~MiniHttpServer() override;

    // Port 0 picks a free port; serverPort() tells which.
    bool listen(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0);
    // Stops listening and drops every connection, those waiting for a delayed or hanging answer too.
    void close();
    bool isListening() const;
    QHostAddress serverAddress() const;
    quint16 serverPort() const;
    QString errorString() const;

    // Every connection open now is reset (RST) when its client next sends on it, unanswered and
    // without the handler hearing of it: what a client meets after a pause, when the server or
    // a box on the way (a phone network's NAT) has forgotten the connections it kept open.
    void forgetConnections();
    // How many forgotten connections were reset so far. Safe on any thread.
    int connectionsReset() const { return m_resets.load(); }

    // A request whose body is larger is answered 413 and its connection closed.
    void setMaxRequestBytes(qint64 bytes);
    qint64 maxRequestBytes() const;

private:
    void acceptConnections();

    Handler m_handler;
    QTcpServer *m_server;
    QList<QPointer<HttpConnection>> m_connections;
    qint64 m_maxRequestBytes = DefaultMaxRequestBytes;
    quint64 m_accepted = 0;
    std::atomic<int> m_resets{0};
};
