// The wallet's order string and its signature: every piece of the string in order, what is left
// out and what is written empty, the values that cannot stand between quotes; the signature
// checked against the public half of a key made for the test, the PEM block the signer writes,
// keys that cannot sign, and the key file that must not outlive the signing.
#include "AlipayOrder.h"
#include "Folders.h"
#include "Log.h"
#include "MerchantSettings.h"
#include "RSADataSigner.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <atomic>
#include <memory>
#include <thread>

#ifdef Q_OS_LINUX
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// A throwaway key pair: the private half as PKCS#8 PEM text, the public half as a key alone.
struct KeyPair
{
    QByteArray privatePem;
    Key publicKey{nullptr, &EVP_PKEY_free};
    Key privateKey{nullptr, &EVP_PKEY_free};
};

QByteArray pemOf(EVP_PKEY *key)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return QByteArray();
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, size);
}

KeyPair makeKeyPair(unsigned bits)
{
    KeyPair pair;
    pair.privateKey.reset(EVP_RSA_gen(bits));
    if (!pair.privateKey)
        return pair;
    pair.privatePem = pemOf(pair.privateKey.get());
    // The public half only, as a verifier holds it.
    unsigned char *der = nullptr;
    const int length = i2d_PUBKEY(pair.privateKey.get(), &der);
    if (length > 0) {
        const unsigned char *at = der;
        pair.publicKey.reset(d2i_PUBKEY(nullptr, &at, length));
    }
    OPENSSL_free(der);
    return pair;
}

// The merchant key as the configuration's key file gives it: the base64 text alone.
QString keyText(const KeyPair &pair)
{
    return MerchantSettings::keyText(pair.privatePem);
}

// The escaped signature undone, then checked as RSASSA-PKCS1-v1_5 with SHA-1 over the UTF-8
// bytes of the text.
bool verifies(EVP_PKEY *publicKey, const QString &text, const QString &escapedSignature)
{
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromPercentEncoding(escapedSignature.toLatin1()),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    EVP_PKEY_CTX *keyContext = nullptr;
    if (EVP_DigestVerifyInit(context.get(), &keyContext, EVP_sha1(), nullptr, publicKey) != 1
        || EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PADDING) != 1)
        return false;
    const QByteArray data = text.toUtf8();
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(decoded.decoded.constData()),
                            size_t(decoded.decoded.size()), reinterpret_cast<const unsigned char *>(data.constData()),
                            size_t(data.size()))
           == 1;
}

AlipayOrder paymentOrder()
{
    AlipayOrder order;
    order.partner = QStringLiteral("2088000000000001");
    order.seller = QStringLiteral("pay@qinghe.example");
    order.tradeNO = QStringLiteral("201612130042");
    order.productName = QStringLiteral("全年阅读");
    order.productDescription = QStringLiteral("全年阅读");
    order.amount = QStringLiteral("72");
    order.notifyURL = QStringLiteral("http://s.cn/pay/alipay/notify_wap.php");
    order.service = QStringLiteral("mobile.securitypay.pay");
    order.paymentType = QStringLiteral("1");
    order.inputCharset = QStringLiteral("utf-8");
    order.itBPay = QStringLiteral("30m");
    order.showUrl = QStringLiteral("http://m.qinghe.example");
    return order;
}

const char *const kPaymentOrderText = R"(partner="2088000000000001"&seller_id="pay@qinghe.example")"
                                      R"(&out_trade_no="201612130042"&subject="全年阅读"&body="全年阅读"&total_fee="72")"
                                      R"(&notify_url="http://s.cn/pay/alipay/notify_wap.php")"
                                      R"(&service="mobile.securitypay.pay"&payment_type="1"&_input_charset="utf-8")"
                                      R"(&it_b_pay="30m"&show_url="http://m.qinghe.example")";

using Field = QString AlipayOrder::*;
const Field kFields[] = {&AlipayOrder::partner,       &AlipayOrder::seller,      &AlipayOrder::tradeNO,
                         &AlipayOrder::productName,   &AlipayOrder::productDescription,
                         &AlipayOrder::amount,        &AlipayOrder::notifyURL,   &AlipayOrder::service,
                         &AlipayOrder::paymentType,   &AlipayOrder::inputCharset, &AlipayOrder::itBPay,
                         &AlipayOrder::showUrl,       &AlipayOrder::rsaDate,     &AlipayOrder::appID};

#ifdef Q_OS_LINUX
// Watches a folder and, each time a file of that name appears in it, reads its mode at once.
// The signer removes its key file within the same call, so a look may come too late; the
// modes it did catch are what the file had.
class CreationWatch
{
public:
    CreationWatch(const QString &folder, const QString &name) : m_path(folder + QLatin1Char('/') + name), m_name(name)
    {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0 && inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_CREATE) >= 0)
            m_thread = std::thread([this] { run(); });
    }
    ~CreationWatch()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool watching() const { return m_thread.joinable(); }
    QList<mode_t> modes() const
    {
        QMutexLocker lock(&m_mutex);
        return m_modes;
    }

private:
    void run()
    {
        const QByteArray path = QFile::encodeName(m_path);
        alignas(inotify_event) char buffer[4096];
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
            bool ours = false;
            for (ssize_t at = 0; at < length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if (event->len > 0 && QString::fromLocal8Bit(event->name) == m_name)
                    ours = true;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
            struct stat status;
            if (ours && ::lstat(path.constData(), &status) == 0) {
                QMutexLocker lock(&m_mutex);
                m_modes.append(status.st_mode);
            }
        }
    }

    QString m_path;
    QString m_name;
    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable QMutex m_mutex;
    QList<mode_t> m_modes;
};
#endif
}

class TestAlipayOrder : public QObject
{
    Q_OBJECT

    KeyPair m_key;
    std::unique_ptr<TestEnvironment> m_env;

private slots:
    void initTestCase()
    {
        // A key of the merchant key's size: its PKCS#8 text is about 848 characters.
        m_key = makeKeyPair(1024);
        QVERIFY(m_key.privateKey && m_key.publicKey);
        QVERIFY(m_key.privatePem.startsWith("-----BEGIN PRIVATE KEY-----\n"));
    }
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup() { m_env.reset(); }

    // MARK: the order string
    void description_data()
    {
        QTest::addColumn<QStringList>("values"); // one per property in order; "<null>" leaves it null
        QTest::addColumn<QString>("expected");
        const QString null = QStringLiteral("<null>");
        QStringList payment;
        const AlipayOrder order = paymentOrder();
        for (Field field : kFields)
            payment.append((order.*field).isNull() ? null : order.*field);
        QTest::newRow("as the payment page fills it") << payment << QString::fromUtf8(kPaymentOrderText);

        QStringList all = payment;
        all[12] = QStringLiteral("2016-12-13 08:00:00");
        all[13] = QStringLiteral("app-9");
        QTest::newRow("every piece") << all
                                     << QString::fromUtf8(kPaymentOrderText)
                                            + R"(&sign_date="2016-12-13 08:00:00"&app_id="app-9")";

        QStringList noPartner = payment;
        noPartner[0] = null;
        QTest::newRow("no partner: the seller keeps its ampersand")
            << noPartner << QString::fromUtf8(kPaymentOrderText).mid(QStringLiteral(R"(partner="2088000000000001")").size());

        QStringList empties = payment;
        empties[0] = QString(""); // empty, not null
        empties[5] = QString("");
        QString expected = QString::fromUtf8(kPaymentOrderText);
        expected.replace(QStringLiteral(R"(partner="2088000000000001")"), QStringLiteral(R"(partner="")"));
        expected.replace(QStringLiteral(R"(total_fee="72")"), QStringLiteral(R"(total_fee="")"));
        QTest::newRow("empty values are written") << empties << expected;

        // Values go between the quotes as they stand: nothing escaped or encoded.
        QStringList raw(14, null);
        raw[1] = QStringLiteral("a b+c=d%20/?");
        raw[3] = QStringLiteral("《青禾日报》全年");
        QTest::newRow("values as they stand")
            << raw << QStringLiteral(R"(&seller_id="a b+c=d%20/?"&subject="《青禾日报》全年")");

        QStringList lastOnly(14, null);
        lastOnly[13] = QStringLiteral("x");
        QTest::newRow("only the last piece") << lastOnly << QStringLiteral(R"(&app_id="x")");
        QTest::newRow("nothing set") << QStringList(14, null) << QString("");
    }
    void description()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, expected);
        AlipayOrder order;
        for (int i = 0; i < 14; ++i) {
            if (values[i] != QLatin1String("<null>"))
                order.*kFields[i] = values[i];
        }
        QCOMPARE(order.description(), expected);
        QVERIFY(!order.extraParams());
    }

    // A double quote or an ampersand in any value would let it say more than it should.
    void valuesAreQuotable_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("quotable");
        for (int i = 0; i < 14; ++i) {
            QTest::addRow("quote in %d", i) << i << QStringLiteral("全年\"阅读") << false;
            QTest::addRow("ampersand in %d", i) << i << QStringLiteral("a&b") << false;
        }
        QTest::newRow("other marks") << 3 << QStringLiteral("a=b+c/d%e'f<g>?《》") << true;
        QTest::newRow("empty") << 0 << QString("") << true;
        QTest::newRow("ampersand escaped for an address") << 6 << QStringLiteral("http://s.cn/?a=1%26b=2") << true;
    }
    void valuesAreQuotable()
    {
        QFETCH(int, field);
        QFETCH(QString, value);
        QFETCH(bool, quotable);
        AlipayOrder order = paymentOrder();
        QVERIFY(order.valuesAreQuotable());
        order.*kFields[field] = value;
        QCOMPARE(order.valuesAreQuotable(), quotable);
        QVERIFY(AlipayOrder().valuesAreQuotable());
    }

    // MARK: the signature
    void signatureVerifies_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("the payment order") << QString::fromUtf8(kPaymentOrderText);
        QTest::newRow("ascii") << QStringLiteral("partner=\"1\"");
        QTest::newRow("empty") << QString("");
    }
    void signatureVerifies()
    {
        QFETCH(QString, text);
        const QString signature = RSADataSigner(keyText(m_key)).signString(text);
        QVERIFY(!signature.isEmpty());
        // Escaped: no plus sign, slash or equals sign is left bare.
        for (QChar bare : {QLatin1Char('+'), QLatin1Char('/'), QLatin1Char('=')})
            QVERIFY2(!signature.contains(bare), qPrintable(signature));
        QVERIFY2(verifies(m_key.publicKey.get(), text, signature), qPrintable(signature));
        // One byte off and it no longer holds.
        QVERIFY(!verifies(m_key.publicKey.get(), text + QLatin1Char(' '), signature));
        // PKCS#1 v1.5 is deterministic: the same text gives the same signature.
        QCOMPARE(RSADataSigner(keyText(m_key)).signString(text), signature);
        const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromPercentEncoding(signature.toLatin1()));
        QCOMPARE(bytes.size(), 128); // a 1024-bit key's signature
        QVERIFY(!QFile::exists(RSADataSigner::keyFilePath()));
    }
    // The signature covers the UTF-8 bytes: checked over any other encoding it fails.
    void signatureCoversUtf8()
    {
        const QString text = QStringLiteral("subject=\"全年阅读\"");
        const QString signature = RSADataSigner(keyText(m_key)).signString(text);
        QVERIFY(verifies(m_key.publicKey.get(), text, signature));
        // Latin-1 would lose the characters, and the check over their stand-ins fails.
        QVERIFY(!verifies(m_key.publicKey.get(), QString::fromLatin1(text.toLatin1()), signature));
    }
    // The key as the configuration may hold it: one line, or the PEM file's own lines.
    void keyTextWithLineBreaksStillSigns()
    {
        QString broken = keyText(m_key);
        for (qsizetype at = 64; at < broken.size(); at += 65)
            broken.insert(at, QLatin1Char('\n'));
        broken.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        const QString signature = RSADataSigner(broken).signString(QStringLiteral("x"));
        QVERIFY(verifies(m_key.publicKey.get(), QStringLiteral("x"), signature));
    }

    void formatPrivateKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("body"); // the lines between the begin and end lines
        const QString a79(79, QLatin1Char('A'));
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("short") << QStringLiteral("MIIC") << QStringList{"MIIC"};
        QTest::newRow("exactly one line") << a79 << QStringList{a79};
        QTest::newRow("one over") << a79 + "B" << QStringList{a79, "B"};
        QTest::newRow("line breaks of the text dropped")
            << QStringLiteral("AB\nCD\r\nEF") << QStringList{"ABCDEF"};
        QString merchant;
        for (int i = 0; i < 848; ++i)
            merchant += QLatin1Char("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[i % 64]);
        QStringList lines;
        for (int at = 0; at < 848; at += 79)
            lines.append(merchant.mid(at, 79));
        QTest::newRow("the merchant key's size: ten whole lines and 58") << merchant << lines;
    }
    void formatPrivateKey()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, body);
        const QByteArray pem = RSADataSigner::formatPrivateKey(key);
        QVERIFY(pem.endsWith('\n'));
        QStringList lines = QString::fromLatin1(pem).split(QLatin1Char('\n'));
        QCOMPARE(lines.takeLast(), QString());
        QCOMPARE(lines.takeFirst(), QStringLiteral("-----BEGIN PRIVATE KEY-----"));
        QCOMPARE(lines.takeLast(), QStringLiteral("-----END PRIVATE KEY-----"));
        QCOMPARE(lines, body);
    }

    void keysThatCannotSign_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("logLine");
        const QString unreadable = QStringLiteral("rsa_private read error : private key is NULL");
        QTest::newRow("not a key") << QStringLiteral("bm90IGEga2V5") << unreadable;
        QTest::newRow("empty") << QString() << unreadable;
        QTest::newRow("not base64") << QStringLiteral("这不是密钥") << unreadable;
        QString cut = keyText(m_key);
        cut.chop(40);
        QTest::newRow("cut short") << cut << unreadable;
        // A well-formed key that is no RSA key fails the key check.
        std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> ec(EVP_EC_gen("P-256"), &EVP_PKEY_free);
        QTest::newRow("an EC key") << MerchantSettings::keyText(pemOf(ec.get())) << QString();
    }
    void keysThatCannotSign()
    {
        QFETCH(QString, key);
        QFETCH(QString, logLine);
        Log::Capture log;
        QCOMPARE(RSADataSigner(key).signString(QString::fromUtf8(kPaymentOrderText)), QString());
        if (!logLine.isEmpty())
            QVERIFY2(log.lines().contains(logLine), qPrintable(log.lines().join('\n')));
        // Neither the key nor a part of it reaches the log.
        if (key.size() > 16) {
            for (const QString &line : log.lines())
                QVERIFY(!line.contains(key.mid(8, 16)));
        }
        QVERIFY(!QFile::exists(RSADataSigner::keyFilePath()));
    }

    // The PEM file lives in a folder of the owner's and is gone again when the signing
    // returns (whether it signed or not: see keysThatCannotSign).
    void keyFileIsRemovedFromAPrivateFolder()
    {
        const QString path = RSADataSigner::keyFilePath();
        QCOMPARE(path, Folders::dataRoot() + QStringLiteral("/private/AlixPay-RSAPrivateKey"));
        // A file left at that place by an earlier run is replaced, and removed.
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        {
            QFile stale(path);
            QVERIFY(stale.open(QIODevice::WriteOnly));
            stale.write("stale");
            stale.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup);
        }
        QVERIFY(verifies(m_key.publicKey.get(), QStringLiteral("x"), RSADataSigner(keyText(m_key)).signString("x")));
        QVERIFY(!QFile::exists(path));
        const QFileDevice::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                                | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFileInfo(QFileInfo(path).absolutePath()).permissions() & others, QFileDevice::Permissions());
    }
    // A link planted in the key folder's place (the data folder may be one that others can
    // write to) by another account is not followed: the folder it names keeps its mode and its
    // file, and nothing is signed. (The user's own link there would be followed.)
    void aKeyFolderPlantedAsALinkIsNotFollowed()
    {
        if (::geteuid() != 0)
            QSKIP("only root can make a link of another account");
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        const QString theirs = elsewhere.filePath("folder");
        QVERIFY(QDir().mkpath(theirs));
        const QFileDevice::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                              | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(theirs, mode));
        const QString file = theirs + "/" + QFileInfo(RSADataSigner::keyFilePath()).fileName();
        {
            QFile own(file);
            QVERIFY(own.open(QIODevice::WriteOnly));
            own.write("mine");
        }
        const QString link = QFileInfo(RSADataSigner::keyFilePath()).absolutePath();
        QVERIFY(QFile::link(theirs, link));
        QCOMPARE(::lchown(QFile::encodeName(link).constData(), 65534, gid_t(-1)), 0);

        QVERIFY(RSADataSigner(keyText(m_key)).signString("x").isEmpty());
        QCOMPARE(QFileInfo(theirs).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), mode);
        QFile own(file);
        QVERIFY(own.open(QIODevice::ReadOnly));
        QCOMPARE(own.readAll(), QByteArray("mine"));
        QCOMPARE(QDir(theirs).entryList(QDir::Files | QDir::Hidden), QStringList({QFileInfo(file).fileName()}));
    }

    void keyFileIsOwnerOnlyWhileItExists()
    {
#ifndef Q_OS_LINUX
        QSKIP("the file is watched with inotify");
#else
        const QString path = RSADataSigner::keyFilePath();
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        // Caught as it appears, when the watch is quick enough.
        CreationWatch watch(QFileInfo(path).absolutePath(), QFileInfo(path).fileName());
        QVERIFY(watch.watching());
        for (int i = 0; i < 200 && watch.modes().isEmpty(); ++i) {
            QVERIFY(!RSADataSigner(keyText(m_key)).signString(QString::number(i)).isEmpty());
            QVERIFY(!QFile::exists(path));
        }
        const QList<mode_t> modes = watch.modes();
        if (modes.isEmpty())
            QSKIP("the key file was never seen while it existed");
        for (mode_t mode : modes) {
            QVERIFY(S_ISREG(mode));
            QCOMPARE(mode & 0077, mode_t(0));
        }
#endif
    }
};

QTEST_GUILESS_MAIN(TestAlipayOrder)
#include "tst_alipayorder.moc"
