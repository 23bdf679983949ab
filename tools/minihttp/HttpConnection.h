#pragma once

#include "MiniHttpServer.h"

#include <QObject>
#include <functional>

class QTcpSocket;

// One client connection of MiniHttpServer: frames requests out of the byte stream and answers
// them one at a time, in order. Deletes itself when the client goes away.
class HttpConnection : public QObject
{
public:
    HttpConnection(QTcpSocket *socket, const MiniHttpServer::Handler &handler, qint64 maxRequestBytes,
                   quint64 number, QObject *parent);
    ~HttpConnection() override;

    // Drops the client at once, answered or not, and goes away soon after. Safe from inside
    // the handler.
    void shutdown();
    // The next bytes the client sends are met with a reset, as by a peer that no longer knows
    // the connection.
    void forget(std::function<void()> reset)
    {
        m_forgotten = true;
        m_onReset = std::move(reset);
    }

private:
    void readAvailable();
    void processBuffer();
    // Parses the head of the next request; false after answering an error.
    bool parseHead(qsizetype headEnd, HttpServerRequest &request, qint64 &contentLength);
    HttpServerResponse callHandler(const HttpServerRequest &request);
    void send(const HttpServerResponse &response, bool keepAlive, bool headRequest);
    // The head and the start of an endless body, then more of it whenever the client has read.
    void sendEndless(const HttpServerResponse &response, bool headRequest);
    // The status line, then header lines as the client reads them or on a timer.
    void sendFlood(const HttpServerResponse &response);
    void fail(int status, const QByteArray &message);

    QTcpSocket *m_socket;
    const MiniHttpServer::Handler &m_handler;
    const qint64 m_maxRequestBytes;
    const quint64 m_number;
    QByteArray m_buffer;
    bool m_busy = false;          // an answer is delayed or will never come; later requests wait
    bool m_closing = false;       // the last answer is out, nothing more is read
    bool m_continueSent = false;  // "100 Continue" already sent for the request being read
    bool m_forgotten = false;
    std::function<void()> m_onReset;
};
