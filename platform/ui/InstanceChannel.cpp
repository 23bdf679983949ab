#include "InstanceChannel.h"

#include "Log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// A folder that is ours alone: a real folder (not a link), owned by us, closed to everyone else.
bool isPrivateFolder(const QString &path)
{
    struct stat info = {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// The folder under the data root, created owner-only; a folder that is ours but was left open
// is closed again.
QString dataRootFolder(const QString &dataRoot)
{
    const QString path = dataRoot + QStringLiteral("/Run");
    const QByteArray encoded = QFile::encodeName(path);
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    struct stat info = {};
    if (::lstat(encoded.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid())
        ::chmod(encoded.constData(), 0700);
    return isPrivateFolder(path) ? path : QString();
}

bool fitsSocketAddress(const QString &path)
{
    return QFile::encodeName(path).size() < qsizetype(sizeof(sockaddr_un::sun_path));
}

// The user id of the process at the other end of a connected local socket; -1 when unknown.
qint64 peerUser(const QLocalSocket &socket)
{
    struct ucred credentials = {};
    socklen_t length = sizeof(credentials);
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return -1;
    return credentials.uid;
}
}

InstanceChannel::InstanceChannel(const QString &name, QObject *parent)
    : QObject(parent)
    , m_name(name)
{
}

QString InstanceChannel::nameForDataRoot(const QString &dataRoot)
{
    // Named after the folder itself, not the way it was given: a data root reached through the
    // user's own link, or spelt another way, is still one data root with one running program.
    const QString canonical = QFileInfo(dataRoot).canonicalFilePath();
    const QString folderItself = canonical.isEmpty() ? dataRoot : canonical;
    const QString file =
        QStringLiteral("portal-client-")
        + QString::fromLatin1(
            QCryptographicHash::hash(folderItself.toUtf8(), QCryptographicHash::Md5).toHex().left(16));
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isPrivateFolder(runtime) && fitsSocketAddress(runtime + u'/' + file))
        return runtime + u'/' + file;
    const QString folder = dataRootFolder(folderItself);
    if (!folder.isEmpty() && fitsSocketAddress(folder + u'/' + file))
        return folder + u'/' + file;
    return QString();
}

bool InstanceChannel::forwardToRunning(const QJsonObject &message)
{
    if (m_name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(500))
        return false;
    if (peerUser(socket) != qint64(::geteuid())) {
        // Not one of ours: hand it nothing and start as the running instance instead.
        Log::write(QStringLiteral("The instance socket %1 is held by another user; starting on its own").arg(m_name));
        socket.abort();
        return false;
    }
    socket.write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    return true;
}

bool InstanceChannel::listen(std::function<void(const QJsonObject &)> handler)
{
    if (m_name.isEmpty())
        return false;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // A socket left behind by a crashed instance, or one that is not ours (see
        // forwardToRunning): either way this instance takes the name.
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
