#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QTemporaryDir>
#include <functional>

// A certificate authority of the test's own, made with the openssl program, and host
// certificates it (or nobody) signed. Trusted only where a test hands its file to the client.
class TestAuthority
{
public:
    // False when openssl cannot make certificates here (the test skips).
    bool make();
    QString file() const { return m_dir.filePath("authority.pem"); }
    // A certificate for `name` ("IP:127.0.0.1", "DNS:other.example") signed by this authority,
    // or self-signed.
    bool makeHost(const QString &name, bool signedByAuthority, QSslCertificate *certificate, QSslKey *key);

private:
    QTemporaryDir m_dir;
    int m_hosts = 0;
};

// A TLS host on 127.0.0.1: answers each request it reads whole with what `answer` gives for its
// target (by default a small JSON answer), and records the targets.
class TlsHost : public QTcpServer
{
public:
    using Answer = std::function<QByteArray(const QByteArray &target)>;
    TlsHost(const QSslCertificate &certificate, const QSslKey &key, Answer answer = {});
    QList<QByteArray> targets; // in order of arrival
    QString baseUrl() const;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    QSslCertificate m_certificate;
    QSslKey m_key;
    Answer m_answer;
};
