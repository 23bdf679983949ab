/*
 * Owns the listening QTcpServer and the HttpConnection objects it accepts. Each connection gets
 * the shared handler, the request-size limit in force at that moment and a running number.
 * Connections are tracked through QPointer, so a connection that has deleted itself shows up as
 * null and is pruned before each accept or forget.
 */
#include "MiniHttpServer.h"

#include "HttpConnection.h"

#include <QTcpServer>
#include <QTcpSocket>

MiniHttpServer::MiniHttpServer(Handler handler, QObject *parent)
    : QObject(parent), m_handler(std::move(handler)), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &MiniHttpServer::acceptConnections);
}

MiniHttpServer::~MiniHttpServer()
{
    close();
}

bool MiniHttpServer::listen(const QHostAddress &address, quint16 port)
{
    return m_server->listen(address, port);
}

void MiniHttpServer::close()
{
    m_server->close();
    // Walks a copy while the list itself is already empty, so nothing shutdown does can change the
    // list being walked.
    const auto connections = m_connections;
    m_connections.clear();
    for (const auto &connection : connections) {
        if (connection)
            connection->shutdown();
    }
}

void MiniHttpServer::forgetConnections()
{
    m_connections.removeAll(nullptr);
    // Each forgotten connection adds its reset to the shared atomic that connectionsReset reads.
    for (const auto &connection : std::as_const(m_connections))
        connection->forget([this] { m_resets.fetch_add(1); });
}

bool MiniHttpServer::isListening() const
{
    return m_server->isListening();
}

QHostAddress MiniHttpServer::serverAddress() const
{
    return m_server->serverAddress();
}

quint16 MiniHttpServer::serverPort() const
{
    return m_server->serverPort();
}

QString MiniHttpServer::errorString() const
{
    return m_server->errorString();
}

void MiniHttpServer::setMaxRequestBytes(qint64 bytes)
{
    // Zero or a negative value restores the default rather than turning the limit off; a new limit
    // reaches only connections accepted afterwards.
    m_maxRequestBytes = bytes > 0 ? bytes : DefaultMaxRequestBytes;
}

qint64 MiniHttpServer::maxRequestBytes() const
{
    return m_maxRequestBytes;
}

void MiniHttpServer::acceptConnections()
{
    m_connections.removeAll(nullptr);
    // Drains every pending socket; m_accepted is incremented before use, so the first connection
    // is numbered 1.
    while (QTcpSocket *socket = m_server->nextPendingConnection())
        m_connections.append(new HttpConnection(socket, m_handler, m_maxRequestBytes, ++m_accepted, this));
}
