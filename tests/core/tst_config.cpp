// The "config" property list: kept once read, and its cipher key checked before anything is sent.
#include "AppConfig.h"
#include "BaseData.h"
#include "BaseGen.h"
#include "Bundle.h"
#include "Des.h"
#include "Log.h"
#include "Md5Unit.h"
#include "PortalStub.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

namespace {
// Key the tests write when they need a usable config.
const QString kKey = QStringLiteral("HJM#ptb7");
const QString kNoKey; // null: leave "DesKey" out
}

// Each test writes its config into a fresh TestEnvironment root through useConfig. Cleanup clears
// the path, so later code falls back to the built-in list.
class TestConfig : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;

    // Writes a config list into the test's root and makes it the application's.
    QString useConfig(const QString &desKey, const QString &siteUrl = "http://portal.example",
                      const QString &siteId = "1")
    {
        const QString path = m_env->root() + "/config.plist";
        QFile file(path);
        // Returns an empty path if the file cannot be opened, without changing the config path.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        QString xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                      "<key>SiteUrl</key><string>" + siteUrl + "</string>"
                      "<key>SiteId</key><string>" + siteId + "</string>"
                      "<key>RootUrl</key><string>http://portal.example/h</string>";
        // A null key leaves the element out, while an empty string writes an empty one; this is
        // how the "missing" and "empty" rows differ.
        if (!desKey.isNull())
            xml += "<key>DesKey</key><string>" + desKey.toHtmlEscaped() + "</string>";
        xml += "</dict></plist>";
        file.write(xml.toUtf8());
        file.close();
        // Set after the file is closed. Setting a path makes the list be read again, as
        // theListIsKeptUntilItsPathChanges relies on.
        Bundle::setConfigPath(path);
        return path;
    }

private slots:
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup()
    {
        Bundle::setConfigPath(QString());
        m_env.reset();
    }

    void desKeyProblem_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("usable");
        QTest::newRow("the portal's key") << kKey << true;
        QTest::newRow("missing") << kNoKey << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("7 characters") << "HJM#ptb" << false;
        QTest::newRow("9 characters") << "HJM#ptb77" << false;
        // Eight characters that are 3 UTF-8 bytes each, 24 bytes in all, are still rejected: the
        // length that counts is in bytes.
        QTest::newRow("8 characters, 24 bytes") << "城市新闻城市新闻" << false;
    }
    void desKeyProblem()
    {
        QFETCH(QString, key);
        QFETCH(bool, usable);
        useConfig(key);
        const QString problem = AppConfig::desKeyProblem();
        QCOMPARE(problem.isEmpty(), usable);
        // deviceIdKey is null exactly when desKeyProblem reports something.
        QCOMPARE(AppConfig::deviceIdKey().isNull(), !usable);
        if (usable)
            return;
        // The message names the field and the required length, and never includes the key's own
        // text.
        QVERIFY2(problem.contains("\"DesKey\"") && problem.contains("8 characters"), qPrintable(problem));
        if (!key.isEmpty())
            QVERIFY(!problem.contains(key));
    }

    // With a key that is not the portal's, no device id goes out at all, in forms or in links;
    // the digest needs no key and stays.
    void withoutAUsableKeyTheDeviceIdIsEmpty()
    {
        // A six-character key, so desKeyProblem rejects it.
        const QString badKey = "HJM#pt";
        useConfig(badKey);
        Log::Capture log;
        FormFields first, second;
        BaseData::addDevicePostInfo(&first);
        BaseData::addDevicePostInfo(&second);
        // The digest is taken from the plain id, so it needs no key and still matches.
        const QString digest = Md5Unit::Md5HexDigest(BaseData::DeviceIdText());
        for (const FormFields *form : {&first, &second}) {
            QVERIFY(form->contains("device_id"));
            QVERIFY(form->value("device_id").isEmpty());
            QCOMPARE(form->value("device_id_md5"), digest);
        }
        // Links still get both parameters, with device_id left empty.
        QCOMPARE(BaseGen::GenAppendStringOfUUIDForUrl("http://portal.example/h/a.html"),
                 "http://portal.example/h/a.html?device_id=&key_2=" + digest);

        QCOMPARE(log.lines().size(), 1); // once, however many requests
        QVERIFY(log.lines().at(0).startsWith("Error: "));
        QVERIFY(log.lines().at(0).contains("\"DesKey\""));
        QVERIFY(!log.lines().at(0).contains(badKey));

        // The portal's key again: the id is enciphered with it.
        useConfig(kKey);
        // Switching to kKey makes the id go out enciphered and logs nothing more.
        FormFields good;
        BaseData::addDevicePostInfo(&good);
        QCOMPARE(Des::decryptUseDES(good.value("device_id"), kKey), BaseData::DeviceIdText());
        QCOMPARE(log.lines().size(), 1);
    }

    void theListIsKeptUntilItsPathChanges()
    {
        const QString path = useConfig(kKey, "http://portal.example", "5");
        QCOMPARE(Site::fromConfig()->SiteId, quint64(5));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray xml = file.readAll();
        // The site id is changed on disk while the path stays the same.
        xml.replace("<string>5</string>", "<string>6</string>");
        file.resize(0);
        file.write(xml);
        file.close();
        QCOMPARE(Site::fromConfig()->SiteId, quint64(5)); // not read again for every page
        // Setting the same path again makes the list be read again.
        Bundle::setConfigPath(path);
        QCOMPARE(Site::fromConfig()->SiteId, quint64(6));
        // An empty path falls back to the built-in list, which has kKey as its DesKey and SiteId
        // 1.
        Bundle::setConfigPath(QString());
        QCOMPARE(AppConfig::desKey(), kKey);
        QCOMPARE(Site::fromConfig()->SiteId, quint64(1)); // the built-in list
    }

    // The program itself: a configuration without the key stops it before its first request.
    void theProgramRefusesToStartWithoutTheKey()
    {
        // Looks for the program relative to the test binary, and the test is skipped when it is
        // absent.
        const QString program = QCoreApplication::applicationDirPath() + "/../../app/portal-client";
        if (!QFileInfo(program).isExecutable())
            QSKIP("the program is not built");
        PortalStub portal;
        // The config points the program at the stub and leaves out DesKey.
        const QString config = useConfig(kNoKey, portal.baseUrl());
        QProcess process;
        process.start(program, {"--config", config, "--data-dir", m_env->root() + "/program"});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QVERIFY(process.exitCode() != 0);
        const QString error = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(error.contains("\"DesKey\" is missing") && error.contains("8 characters"), qPrintable(error));
        // A short wait, so a request sent just before exit would still be counted.
        QTest::qWait(100);
        QCOMPARE(portal.requestCount(), 0);
    }
};

// Runs without a GUI application, since these tests build no widgets.
QTEST_GUILESS_MAIN(TestConfig)
#include "tst_config.moc"
