// The logged-in user: the user module's answers, the user file and the account name.
#include "Folders.h"
#include "HttpClient.h"
#include "KeyedArchive.h"
#include "Log.h"
#include "PortalStub.h"
#include "TestEnvironment.h"
#include "UserData.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTest>
#include <limits>
#include <sys/stat.h>

namespace {
// Records every delegate callback so tests can check which one fired and with what. Each callback
// overwrites user and code, so only the last answer's values remain, while calls keeps the full
// sequence.
class Page : public UserDataDelegate
{
public:
    // Holds one entry per callback, in the order they arrive. answers compares it to a one-element
    // list, so a missing or a second callback fails the row.
    QStringList calls;
    UserInfoPtr user;
    int code = 0;
    void ReturnLoginResult(const UserInfoPtr &u, int c) override { note("login", u, c); }
    void ReturnRegisterResult(const UserInfoPtr &u, int c) override { note("register", u, c); }
    void ReturnModifyUserPassWithSmsCode(const UserInfoPtr &u, int c) override { note("modify", u, c); }
    // Shared by all three callbacks. The name string tells them apart, because user and code look
    // the same for each operation.
    void note(const char *name, const UserInfoPtr &u, int c)
    {
        calls.append(QLatin1String(name));
        user = u;
        code = c;
    }
};

// Builds a record with the given id and name and a fixed password. With id 0 it becomes a record
// that aUserWithoutIdIsNotStored expects setUser to leave unstored.
UserInfoPtr someone(quint64 id, const QString &name)
{
    auto user = std::make_shared<UserInfo>();
    user->UserId = id;
    user->UserName = name;
    user->UserPass = QStringLiteral("stored-pass");
    return user;
}
}

class TestUserData : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<PortalStub> m_portal;
    std::unique_ptr<Page> m_page;
    std::shared_ptr<UserData> m_loader;
    SitePtr m_site;

    // Runs one operation of the user module against a scripted answer.
    void run(const QString &op, const QByteArray &body)
    {
        // Maps the operation to the portal function the stub answers for. Any op other than
        // "login" or "register", such as "modify", falls through to the password-change function.
        const QString f = op == "login" ? "login" : op == "register" ? "register_with_user_mobile"
                                                                     : "modify_user_pass_with_sms_code";
        // The scripted answer is registered before the call is issued, so the stub already has it
        // when the request arrives.
        m_portal->replyJson("user", f, body);
        if (op == "login")
            m_loader->Login(m_site, "13900000000", "secret");
        else if (op == "register")
            m_loader->RegisterWithUserMobile(m_site, "13900000000", "secret", false);
        else
            m_loader->ModifyUserPassWithSmsCode(m_site, "13900000000", "secret", "1234");
    }

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_portal = std::make_unique<PortalStub>();
        m_page = std::make_unique<Page>();
        m_loader = std::make_shared<UserData>();
        // The page stays owned by m_page. cleanup drops the loader before the page, so the loader
        // never outlives the page it points at.
        m_loader->delegate.reset(m_page.get());
        // Site id 3 points at the stub's address. It matches the SiteId "3" in the scripted
        // answers that answers checks after storing.
        m_site = std::make_shared<Site>(Site{3, m_portal->baseUrl(), {}, {}});
    }
    // Teardown order matters. The loader goes first, then the page and then the stub. The client
    // timeout is set back to 30 seconds, and the environment is dropped last, after every object
    // that could still touch the user file.
    void cleanup()
    {
        m_loader.reset();
        m_page.reset();
        m_portal.reset();
        HttpClient::setTimeoutSeconds(30);
        m_env.reset();
    }

    // Each code of each operation: what the page hears and whether the answer's user replaces
    // the one already stored.
    void answers_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("passed"); // a record reaches the page
        QTest::addColumn<bool>("stored"); // the answer's user is now the stored one

        // Ids arrive as JSON strings. The test expects them read as numbers, so "88" becomes
        // UserId 88 and "3" becomes SiteId 3.
        const QByteArray user = R"("user":{"UserId":"88","UserName":"新用户","UserMobile":"13900000000","UserPass":"pw-88","SiteId":"3"})";
        // The code is spliced in verbatim. body("\"1\"") yields the string "1" and body("1") the
        // number 1, and both rows expect code 1.
        auto body = [&](const QByteArray &code) { return "{\"result_code\":" + code + "," + user + "}"; };
        QTest::newRow("login 1") << "login" << body("1") << 1 << true << true;
        QTest::newRow("login \"1\"") << "login" << body("\"1\"") << 1 << true << true;
        // For login, only code 1 hands the page a record and stores it. Codes 3, 0 and negatives
        // give a null user and keep the old one. A missing result_code reports 0.
        QTest::newRow("login 3 is no login") << "login" << body("3") << 3 << false << false;
        QTest::newRow("login 0") << "login" << body("0") << 0 << false << false;
        QTest::newRow("login -1") << "login" << body("-1") << -1 << false << false;
        QTest::newRow("login -2") << "login" << body("-2") << -2 << false << false;
        QTest::newRow("login without a code") << "login" << QByteArray("{" + user + "}") << 0 << false << false;
        QTest::newRow("register 1") << "register" << body("1") << 1 << true << true;
        // For registration, 1 and 2 pass and store. Negative codes still hand the page a record
        // but store nothing. This includes a bare -3 without any user object, whose record then
        // has UserId 0.
        QTest::newRow("register 2") << "register" << body("2") << 2 << true << true;
        QTest::newRow("register -1 with a record") << "register" << body("-1") << -1 << true << false;
        QTest::newRow("register -3 without a record") << "register" << QByteArray(R"({"result_code":"-3"})") << -3
                                                      << true << false;
        // The record reaches the page with code 1 but is not stored, because a record without
        // UserId keeps id 0 and setUser ignores it.
        QTest::newRow("register 1 without a user id")
            << "register" << QByteArray(R"({"result_code":1,"user":{"UserName":"x","UserPass":"y"}})") << 1 << true
            << false;
        // For a password change, only code 1 passes and stores. 200 and 466 to 468 reach the page
        // with no record.
        QTest::newRow("password change 1") << "modify" << body("1") << 1 << true << true;
        QTest::newRow("password change 200") << "modify" << body("200") << 200 << false << false;
        QTest::newRow("password change 466") << "modify" << body("466") << 466 << false << false;
        QTest::newRow("password change 467") << "modify" << body("467") << 467 << false << false;
        QTest::newRow("password change 468") << "modify" << body("468") << 468 << false << false;
        QTest::newRow("password change 1 without a user id")
            << "modify" << QByteArray(R"({"result_code":1,"user":{"UserName":"x","UserPass":"y"}})") << 1 << true
            << false;
    }

    void answers()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, body);
        QFETCH(int, code);
        QFETCH(bool, passed);
        QFETCH(bool, stored);
        // Seeding stored user 7 lets a row that must not store be told apart from one that
        // replaces it.
        m_loader->setUser(someone(7, "旧用户"));

        run(op, body);
        // QTRY_COMPARE runs the event loop until the answer is handled. It then requires exactly
        // one callback, named after the operation.
        QTRY_COMPARE(m_page->calls, QStringList{op});
        QCOMPARE(m_page->code, code);
        QCOMPARE(bool(m_page->user), passed);
        // Rows whose body holds the full record must deliver id 88 and its password. The other
        // passing rows, a bare -3 or a record without an id, must deliver a record with UserId 0.
        if (passed && body.contains("\"88\"")) {
            QCOMPARE(m_page->user->UserId, 88u);
            QCOMPARE(m_page->user->UserPass, QString("pw-88"));
        } else if (passed) {
            QCOMPARE(m_page->user->UserId, 0u);
        }

        // The stored user is read back through getUserInfo. Per theFileIsReadAgainAtEveryCall,
        // that reads the user file rather than memory.
        const UserInfoPtr now = m_loader->getUserInfo();
        QVERIFY(now);
        if (stored) {
            QCOMPARE(now->UserId, 88u);
            QCOMPARE(now->UserName, QString("新用户"));
            QCOMPARE(now->UserMobile, QString("13900000000"));
            QCOMPARE(now->UserPass, QString("pw-88"));
            QCOMPARE(now->SiteId, 3);
        } else {
            QCOMPARE(now->UserId, 7u);
            QCOMPARE(now->UserName, QString("旧用户"));
        }
    }

    // Per these rows, ParseJsonForOne fills fields from object-valued entries that have more than
    // one key. A later object overwrites only the fields it carries, and non-object entries such
    // as "c":"text" are skipped. A missing result_code gives 0.
    void recordParse_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("code");
        QTest::addColumn<quint64>("userId");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("sign");
        // Carriage returns, line breaks and tabs are stripped from UserName but kept in Sign, so
        // "a\tb" survives unchanged.
        QTest::newRow("breaks and tabs leave the name")
            << QByteArray(R"({"result_code":1,"u":{"UserId":"5","UserName":"张\r\n三\n丰\t","Sign":"a\tb"}})") << 1
            << quint64(5) << "张三丰" << "a\tb";
        QTest::newRow("a single-entry object fills nothing")
            << QByteArray(R"({"result_code":1,"u":{"UserId":"5"}})") << 1 << quint64(0) << QString() << QString();
        // The second object's name replaces the first one's, while the first object's id, which
        // the second lacks, stays 5.
        QTest::newRow("later records overwrite what they carry")
            << QByteArray(R"({"a":{"UserId":"5","UserName":"甲"},"b":{"UserName":"乙","Sign":"签名"},"c":"text"})")
            << 0 << quint64(5) << "乙" << "签名";
        // A numeric UserId is accepted, and a numeric UserName is turned into its decimal text,
        // e.g. 13900000000 becomes "13900000000".
        QTest::newRow("numbers where texts were expected")
            << QByteArray(R"({"result_code":"1","u":{"UserId":5,"UserName":13900000000}})") << 1 << quint64(5)
            << "13900000000" << QString();
        QTest::newRow("only the kept keys")
            << QByteArray(R"({"result_code":"1","u":{"UserId":"5","NickName":"昵称","UserScore":"9"}})") << 1
            << quint64(5) << QString() << QString();
    }

    void recordParse()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, code);
        QFETCH(quint64, userId);
        QFETCH(QString, userName);
        QFETCH(QString, sign);
        UserInfo user;
        QCOMPARE(user.ParseJsonForOne(QJsonDocument::fromJson(answer).object()), code);
        QCOMPARE(user.UserId, userId);
        QCOMPARE(user.UserName, userName);
        QCOMPARE(user.Sign, sign);
        // NickName and UserScore are never filled from an answer, so they keep their defaults: a
        // null string and 0.
        QVERIFY(user.NickName.isNull());
        QCOMPARE(user.UserScore, 0);
    }

    void userFileAcrossARestart()
    {
        m_portal->replyJson("user", "login", R"({"result_code":"1","user":{"UserId":"88","UserName":"读者",
            "UserEmail":"reader@example.com","UserMobile":"13900000000","UserPass":"pw-88","SiteId":"3",
            "RealName":"王读者","Sign":"你好","NickName":"昵称"}})");
        m_loader->Login(m_site, "读者", "secret");
        QTRY_COMPARE(m_page->calls.size(), 1);
        // Dropping the loader ensures the later read comes from a new object and the file, not
        // from state held in memory.
        m_loader.reset();

        // The file: in the documents folder, the owner's alone, exactly the eight kept keys.
        const QString path = UserData::getFilePath();
        QCOMPARE(path, Folders::documents() + "/UserDataFile");
        QVERIFY(path.startsWith(Folders::dataRoot()));
        struct stat info;
        // Masking st_mode with 0777 keeps only the permission bits. 0600 means read and write for
        // the owner and nothing for group or others.
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, 0600u);
        const auto root = KeyedArchive::readFile(path);
        QVERIFY(root);
        auto names = [](const QCborMap &map) {
            QStringList out;
            for (const QCborValue &key : map.keys())
                out.append(key.toString());
            return out;
        };
        QCOMPARE(names(*root), QStringList{"UserDataKey"});
        // NickName was in the answer but is not among the archived keys, which is why the reloaded
        // user's NickName is null.
        QCOMPARE(names(root->value(QString("UserDataKey")).toMap()),
                 (QStringList{"UserId", "UserName", "UserEmail", "UserMobile", "UserPass", "SiteId", "RealName", "Sign"}));

        // A new loader, as after a restart, reads the same user back.
        auto again = std::make_shared<UserData>();
        const UserInfoPtr user = again->getUserInfo();
        QVERIFY(user);
        QCOMPARE(user->UserId, 88u);
        QCOMPARE(user->UserName, QString("读者"));
        QCOMPARE(user->UserEmail, QString("reader@example.com"));
        QCOMPARE(user->UserMobile, QString("13900000000"));
        QCOMPARE(user->UserPass, QString("pw-88"));
        QCOMPARE(user->SiteId, 3);
        QCOMPARE(user->RealName, QString("王读者"));
        QCOMPARE(user->Sign, QString("你好"));
        QVERIFY(user->NickName.isNull());
        // With a non-empty UserName, the account name is that name, ahead of the e-mail and
        // mobile.
        QCOMPARE(user->GetUserAccount(), QString("读者"));
    }

    // Two loaders share one file. m_loader sees each write by other without any call of its own.
    // Logout returns true when it removed a stored user and false when none was left.
    void theFileIsReadAgainAtEveryCall()
    {
        auto other = std::make_shared<UserData>();
        other->setUser(someone(5, "甲"));
        QCOMPARE(m_loader->getUserInfo()->UserName, QString("甲"));
        other->setUser(someone(6, "乙"));
        QCOMPARE(m_loader->getUserInfo()->UserName, QString("乙"));
        QVERIFY(other->Logout());
        QVERIFY(!m_loader->getUserInfo());
        QVERIFY(!m_loader->Logout()); // nothing left to delete
    }

    // Each content must read as no user: bytes that are no archive, a zero-length file, a default
    // record with UserId 0, a valid record under another key, and text under the right key.
    void unreadableFilesAreNoUser_data()
    {
        QTest::addColumn<QByteArray>("content");
        QCborMap zero;
        zero.insert(QString("UserDataKey"), UserInfo().encodeWithCoder());
        QCborMap wrongKey;
        wrongKey.insert(QString("Other"), someone(5, "x")->encodeWithCoder());
        QCborMap notAMap;
        notAMap.insert(QString("UserDataKey"), QString("text"));
        QTest::newRow("damaged") << QByteArray("not an archive");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("user id 0") << KeyedArchive::encode(zero);
        QTest::newRow("no user key") << KeyedArchive::encode(wrongKey);
        QTest::newRow("user key not a record") << KeyedArchive::encode(notAMap);
    }

    void unreadableFilesAreNoUser()
    {
        QFETCH(QByteArray, content);
        // The raw bytes are written straight to the user file's path, without going through
        // KeyedArchive, so damaged content can be planted.
        QFile file(UserData::getFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QVERIFY(!m_loader->getUserInfo());
    }

    // A damaged file can hold floating-point ids: whole ones read as they are, those no 64-bit
    // integer holds saturate, and a NaN id is no user.
    void idsStoredAsFloatingPoint_data()
    {
        QTest::addColumn<double>("userId");
        QTest::addColumn<double>("siteId");
        QTest::addColumn<bool>("isUser");
        QTest::addColumn<quint64>("expectedUserId");
        QTest::addColumn<qint64>("expectedSiteId");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const qint64 most = std::numeric_limits<qint64>::max();
        const qint64 least = std::numeric_limits<qint64>::min();
        // Fractions truncate toward zero: 88.9 gives 88 and -3.7 gives -3. A NaN site id reads as
        // 0 but keeps the user.
        QTest::newRow("whole") << 88.0 << 3.0 << true << quint64(88) << qint64(3);
        QTest::newRow("fraction truncated") << 88.9 << -3.7 << true << quint64(88) << qint64(-3);
        QTest::newRow("NaN user id") << nan << 3.0 << false << quint64(0) << qint64(0);
        QTest::newRow("NaN site id") << 88.0 << nan << true << quint64(88) << qint64(0);
        // Both ids saturate at the largest qint64, even the unsigned UserId, and -1e300 gives the
        // smallest qint64. An infinite user id saturates the same way.
        QTest::newRow("huge") << 1e300 << 1e300 << true << quint64(most) << most;
        QTest::newRow("huge negative site") << 5.0 << -1e300 << true << quint64(5) << least;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 1.0 << true << quint64(most)
                                  << qint64(1);
    }

    void idsStoredAsFloatingPoint()
    {
        QFETCH(double, userId);
        QFETCH(double, siteId);
        QFETCH(bool, isUser);
        QFETCH(quint64, expectedUserId);
        QFETCH(qint64, expectedSiteId);
        // Starting from a valid encoded record and replacing only the two ids lets UserName
        // confirm that the rest of the record still parsed.
        QCborMap record = someone(5, "甲")->encodeWithCoder();
        record.insert(QString("UserId"), userId);
        record.insert(QString("SiteId"), siteId);
        QCborMap root;
        root.insert(QString("UserDataKey"), record);
        QVERIFY(KeyedArchive::writeFile(UserData::getFilePath(), root));
        const UserInfoPtr user = m_loader->getUserInfo();
        QCOMPARE(bool(user), isUser);
        if (!user)
            return;
        QCOMPARE(user->UserId, expectedUserId);
        QCOMPARE(user->SiteId, expectedSiteId);
        QCOMPARE(user->UserName, QString("甲"));
    }

    // An empty record writes no file. Later, a record with id 0 and a null pointer both leave the
    // earlier stored user in place.
    void aUserWithoutIdIsNotStored()
    {
        m_loader->setUser(std::make_shared<UserInfo>());
        QVERIFY(!QFile::exists(UserData::getFilePath()));
        m_loader->setUser(someone(5, "甲"));
        m_loader->setUser(someone(0, "乙"));
        m_loader->setUser(nullptr);
        QCOMPARE(m_loader->getUserInfo()->UserName, QString("甲"));
    }

    void accountName_data()
    {
        QTest::addColumn<quint64>("userId");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("account");
        // The first non-empty of name, e-mail and mobile wins. UserId 0 gives a null account
        // whatever the other fields hold.
        QTest::newRow("name first") << quint64(1) << "读者" << "a@b.cn" << "139" << "读者";
        QTest::newRow("then e-mail") << quint64(1) << "" << "a@b.cn" << "139" << "a@b.cn";
        QTest::newRow("then mobile") << quint64(1) << "" << "" << "139" << "139";
        QTest::newRow("all empty") << quint64(1) << "" << QString() << "" << QString();
        QTest::newRow("no user id") << quint64(0) << "读者" << "a@b.cn" << "139" << QString();
    }

    void accountName()
    {
        QFETCH(quint64, userId);
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, mobile);
        QFETCH(QString, account);
        UserInfo user;
        user.UserId = userId;
        user.UserName = name;
        user.UserEmail = email;
        user.UserMobile = mobile;
        QCOMPARE(user.GetUserAccount(), account);
        // Requiring the same nullness means an all-empty user must give a null string, not an
        // empty one.
        QCOMPARE(user.GetUserAccount().isNull(), account.isNull());
    }

    // The reply is declared text/html yet carries JSON. The page and loader are both released
    // before the answer is handled, and the test still expects a later loader to find the user in
    // the file.
    void anAnswerWithoutAPageIsStillStored()
    {
        m_portal->reply("user", "login", ScriptedReply{200, "text/html", R"({"result_code":1,"u":{"UserId":"9","UserName":"n"}})", 100, false});
        m_loader->Login(m_site, "n", "p");
        m_page.reset();
        m_loader.reset(); // the page let its loader go too
        QTRY_VERIFY(std::make_shared<UserData>()->getUserInfo());
    }

    // Three failing answers are scripted: status 500, a text/plain type and an HTML body. Each
    // must produce exactly one log line starting with "Error: " and no delegate callback.
    void passwordsNeverReachTheLog()
    {
        m_portal->reply("user", "login", ScriptedReply{500, "text/html", "{}", 0, false});
        m_portal->reply("user", "register_with_user_mobile", ScriptedReply{200, "text/plain", "{}", 0, false});
        m_portal->reply("user", "modify_user_pass_with_sms_code", ScriptedReply{200, "text/html", "<html>", 0, false});
        Log::Capture log;
        m_loader->Login(m_site, "13900000000", "pw-login");
        m_loader->RegisterWithUserMobile(m_site, "13900000000", "pw-register", false);
        m_loader->ModifyUserPassWithSmsCode(m_site, "13900000000", "pw-new", "1234");
        QTRY_COMPARE(log.lines().size(), 3);
        QVERIFY(m_page->calls.isEmpty());
        for (const QString &line : log.lines()) {
            QVERIFY2(line.startsWith("Error: "), qPrintable(line));
            // "pw-" covers all three passwords. The field names, SMS code and mobile number must
            // not appear in any log line either.
            for (const char *secret : {"UserPass", "NewUserPass", "pw-", "1234", "13900000000"})
                QVERIFY2(!line.contains(secret), qPrintable(line));
        }
    }
};

// A GUI-less application object still supplies the event loop that the QTRY waits and the network
// replies depend on.
QTEST_GUILESS_MAIN(TestUserData)
#include "tst_userdata.moc"
