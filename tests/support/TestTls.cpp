#include "TestTls.h"

#include <QFile>
#include <QProcess>
#include <QSslSocket>

namespace {
bool openssl(const QStringList &arguments)
{
    QProcess process;
    process.start("openssl", arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
}

bool TestAuthority::make()
{
    return QSslSocket::supportsSsl() && m_dir.isValid()
           && openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=Test Authority",
                       "-keyout", m_dir.filePath("authority.key"), "-out", file()});
}

bool TestAuthority::makeHost(const QString &name, bool signedByAuthority, QSslCertificate *certificate, QSslKey *key)
{
    const QString stem = m_dir.filePath("host" + QString::number(++m_hosts));
    const QString keyFile = stem + ".key";
    const QString certificateFile = stem + ".pem";
    bool made = false;
    if (signedByAuthority) {
        made = openssl({"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=host", "-addext", "subjectAltName=" + name,
                        "-keyout", keyFile, "-out", stem + ".csr"})
               && openssl({"x509", "-req", "-in", stem + ".csr", "-CA", file(), "-CAkey", m_dir.filePath("authority.key"),
                           "-CAcreateserial", "-days", "2", "-copy_extensions", "copy", "-out", certificateFile});
    } else {
        made = openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                        "-addext", "subjectAltName=" + name, "-keyout", keyFile, "-out", certificateFile});
    }
    QFile certificateIn(certificateFile);
    QFile keyIn(keyFile);
    if (!made || !certificateIn.open(QIODevice::ReadOnly) || !keyIn.open(QIODevice::ReadOnly))
        return false;
    *certificate = QSslCertificate(certificateIn.readAll());
    *key = QSslKey(keyIn.readAll(), QSsl::Rsa);
    return !certificate->isNull() && !key->isNull();
}

TlsHost::TlsHost(const QSslCertificate &certificate, const QSslKey &key, Answer answer)
    : m_certificate(certificate), m_key(key), m_answer(std::move(answer))
{
    if (!m_answer) {
        m_answer = [](const QByteArray &) {
            return QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 17\r\n\r\n"
                              R"({"result_code":1})");
        };
    }
    listen(QHostAddress::LocalHost);
}

QString TlsHost::baseUrl() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(serverPort());
}

void TlsHost::incomingConnection(qintptr descriptor)
{
    auto *socket = new QSslSocket(this);
    socket->setSocketDescriptor(descriptor);
    socket->setLocalCertificate(m_certificate);
    socket->setPrivateKey(m_key);
    auto received = std::make_shared<QByteArray>();
    connect(socket, &QSslSocket::readyRead, socket, [this, socket, received]() {
        *received += socket->readAll();
        // One request at a time; a body (if any) is read by its Content-Length before answering.
        for (;;) {
            const qsizetype headEnd = received->indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            const QByteArray head = received->left(headEnd);
            qint64 length = 0;
            for (const QByteArray &line : head.split('\n')) {
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            }
            if (received->size() < headEnd + 4 + length)
                return;
            received->remove(0, headEnd + 4 + length);
            const QByteArray target = head.split(' ').value(1);
            targets.append(target);
            socket->write(m_answer(target));
        }
    });
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    socket->startServerEncryption();
}
