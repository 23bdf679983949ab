#include "InstanceChannel.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>

InstanceChannel::InstanceChannel(const QString &name, QObject *parent)
    : QObject(parent)
    , m_name(name)
{
}

QString InstanceChannel::nameForDataRoot(const QString &dataRoot)
{
    return QStringLiteral("portal-client-")
           + QString::fromLatin1(QCryptographicHash::hash(dataRoot.toUtf8(), QCryptographicHash::Md5).toHex().left(16));
}

bool InstanceChannel::forwardToRunning(const QJsonObject &message)
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(500))
        return false;
    socket.write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    return true;
}

bool InstanceChannel::listen(std::function<void(const QJsonObject &)> handler)
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // A socket left behind by a crashed instance.
        QLocalServer::removeServer(m_name);
        if (!m_server->listen(m_name))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this, handler]() {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, socket, [socket, handler]() {
                while (socket->canReadLine()) {
                    const QByteArray line = socket->readLine(64 * 1024);
                    const QJsonDocument doc = QJsonDocument::fromJson(line);
                    if (doc.isObject())
                        handler(doc.object());
                }
            });
        }
    });
    return true;
}
