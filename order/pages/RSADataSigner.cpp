#include "RSADataSigner.h"

#include "FileWriter.h"
#include "Folders.h"
#include "Log.h"
#include "OwnFile.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <optional>

namespace {
template <class T, void (*Free)(T *)>
struct Freer
{
    void operator()(T *p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY, EVP_PKEY_free>>;
using KeyContext = std::unique_ptr<EVP_PKEY_CTX, Freer<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, Freer<EVP_MD_CTX, EVP_MD_CTX_free>>;

void freeBio(BIO *bio)
{
    BIO_free(bio);
}
using Bio = std::unique_ptr<BIO, Freer<BIO, freeBio>>;

// Writes the PEM block readable by the owner alone; false when it cannot be written whole.
// The folder is made owner-only; one that another account put in its place (a link, say) is
// neither changed nor written into.
bool writeKeyFile(const QString &path, const QByteArray &pem)
{
    if (!Folders::isOwn(QFileInfo(path).absolutePath(), true))
        return false;
    // Whatever stood at the path (a link included) goes, rather than being written through.
    QFile::remove(path);
    return FileWriter::write(path, pem, FileWriter::Access::Private);
}

Key readKeyFile(const QString &path)
{
    const std::optional<QByteArray> pem = OwnFile::read(path);
    if (!pem)
        return Key();
    Bio bio(BIO_new_mem_buf(pem->constData(), int(pem->size())));
    if (!bio)
        return Key();
    return Key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
}

// An RSA key that passes the private-key check.
bool usableRsaKey(EVP_PKEY *key)
{
    if (EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA)
        return false;
    KeyContext check(EVP_PKEY_CTX_new(key, nullptr));
    return check && EVP_PKEY_private_check(check.get()) == 1;
}

QByteArray signSha1(EVP_PKEY *key, const QByteArray &data)
{
    DigestContext context(EVP_MD_CTX_new());
    if (!context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha1(), nullptr, key) != 1)
        return QByteArray();
    size_t length = 0;
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    if (EVP_DigestSign(context.get(), nullptr, &length, bytes, size_t(data.size())) != 1 || length == 0)
        return QByteArray();
    QByteArray signature(qsizetype(length), Qt::Uninitialized);
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char *>(signature.data()), &length, bytes,
                       size_t(data.size()))
        != 1)
        return QByteArray();
    signature.resize(qsizetype(length));
    return signature;
}
}

RSADataSigner::RSADataSigner(const QString &privateKey) : m_privateKey(privateKey) {}

QByteArray RSADataSigner::formatPrivateKey(const QString &privateKey)
{
    QString body = privateKey;
    body.remove(QLatin1Char('\n'));
    body.remove(QLatin1Char('\r'));
    QByteArray pem("-----BEGIN PRIVATE KEY-----\n");
    const QByteArray text = body.toLatin1();
    for (qsizetype at = 0; at < text.size(); at += 79)
        pem += text.mid(at, 79) + '\n';
    pem += "-----END PRIVATE KEY-----\n";
    return pem;
}

QString RSADataSigner::keyFilePath()
{
    return Folders::dataRoot() + QStringLiteral("/private/AlixPay-RSAPrivateKey");
}

QString RSADataSigner::signString(const QString &text) const
{
    const QString path = keyFilePath();
    Key key;
    if (writeKeyFile(path, formatPrivateKey(m_privateKey))) {
        key = readKeyFile(path);
        // The key does not stay on disk longer than it takes to read it back.
        QFile::remove(path);
    }
    if (!key) {
        Log::write(QStringLiteral("rsa_private read error : private key is NULL"));
        return QString();
    }
    if (!usableRsaKey(key.get())) {
        Log::write(QStringLiteral("rsa_private check error : not a usable RSA private key"));
        return QString();
    }
    const QByteArray signature = signSha1(key.get(), text.toUtf8());
    if (signature.isEmpty())
        return QString();
    // Base64's "+", "/" and "=" become %2B, %2F and %3D.
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(signature.toBase64())));
}
