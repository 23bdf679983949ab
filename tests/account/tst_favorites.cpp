// The favourites loader's writes: whatever the portal answers, the cached lists go.
#include "FileCache.h"
#include "Log.h"
#include "PortalStub.h"
#include "TestEnvironment.h"
#include "UserFavoriteData.h"

#include <QTest>

namespace {
// Records each delegate callback the loader makes, in order, with the last code and favourite it
// was handed.
class Page : public UserFavoriteDataDelegate
{
public:
    QStringList calls;
    int code = 0;
    UserFavoritePtr favorite;
    void ReturnUserFavoriteCreateResult(int c, const UserFavoritePtr &f) override
    {
        calls.append("create");
        code = c;
        favorite = f;
    }
    void ReturnUserFavoriteDeleteResult(int c) override
    {
        calls.append("delete");
        code = c;
    }
};
}

// Each row scripts one portal answer, runs a create or a delete, and checks the delegate's
// callbacks and which cached files survive.
class TestFavorites : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<PortalStub> m_portal;
    std::unique_ptr<Page> m_page;
    std::shared_ptr<UserFavoriteData> m_loader;
    SitePtr m_site;
    UserInfoPtr m_user;

private slots:
    // This runs before every test row, so each row gets a fresh environment, portal stub, delegate
    // and loader.
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_portal = std::make_unique<PortalStub>();
        m_page = std::make_unique<Page>();
        m_loader = std::make_shared<UserFavoriteData>();
        m_loader->delegate.reset(m_page.get());
        m_site = std::make_shared<Site>(Site{3, m_portal->baseUrl(), {}, {}});
        m_user = std::make_shared<UserInfo>();
        m_user->UserId = 42;
        m_user->UserName = QStringLiteral("读者");
        m_user->UserPass = QStringLiteral("pw");
    }
    void cleanup()
    {
        // The loader is released before the page it refers to.
        m_loader.reset();
        m_page.reset();
        m_portal.reset();
        m_env.reset();
    }

    // Column f picks the call, status and body script the reply, code is what the callback should
    // carry, and favoriteId and title are what a create's record should hold.
    void writes_data()
    {
        QTest::addColumn<QString>("f");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("code");
        QTest::addColumn<quint64>("favoriteId"); // of the record a create hands back
        QTest::addColumn<QString>("title");
        // The identifiers arrive as strings, yet the row expects 31 as a number, so quoted numbers
        // must be read as numbers.
        const QByteArray record = R"("user_favorite":{"UserFavoriteId":"31","TableId":"9","TableType":"2","UserFavoriteTitle":"市民热议新规"})";
        QTest::newRow("create stored") << "create" << 200 << QByteArray("{\"result_code\":\"1\"," + record + "}") << 1
                                       << quint64(31) << "市民热议新规";
        QTest::newRow("create, wrong parameter") << "create" << 200 << QByteArray(R"({"result_code":"-6"})") << -6
                                                 << quint64(0) << QString();
        // Here result_code is a bare number, not a string, and the record has no id or title, so 0
        // and an empty title are expected.
        QTest::newRow("create, already a favourite")
            << "create" << 200 << QByteArray(R"({"result_code":-12,"user_favorite":{"TableId":"9","TableType":"2"}})")
            << -12 << quint64(0) << QString();
        // An empty body under status 200 still calls the delegate, with code 0 and a non-null
        // favourite.
        QTest::newRow("create, empty answer") << "create" << 200 << QByteArray() << 0 << quint64(0) << QString();
        // A status of 500 must bring an error line and no callback.
        QTest::newRow("create fails") << "create" << 500 << QByteArray("{}") << 0 << quint64(0) << QString();
        QTest::newRow("delete done") << "delete" << 200 << QByteArray(R"({"result_code":"1"})") << 1 << quint64(0)
                                     << QString();
        QTest::newRow("delete refused") << "delete" << 200 << QByteArray(R"({"result_code":"-2"})") << -2
                                        << quint64(0) << QString();
        QTest::newRow("delete fails") << "delete" << 500 << QByteArray("{}") << 0 << quint64(0) << QString();
    }

    void writes()
    {
        QFETCH(QString, f);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, code);
        QFETCH(quint64, favoriteId);
        QFETCH(QString, title);
        const QString folder = UserFavoriteData::CacheFolder;
        // Seeding one list in the loader's folder and one entry elsewhere shows which one the
        // write clears.
        FileCache::SetWithNSDictionary(folder, "GetList_3_42_1_20_2", QJsonObject{{"result_code", 1}});
        FileCache::SetWithNSDictionary("document_news", "GenOne9", QJsonObject{{"result_code", 1}});
        m_portal->reply("user_favorite", f, ScriptedReply{status, "text/html", body, 0, false});

        // The capture starts before the call, so the error line written later is caught.
        Log::Capture log;
        if (f == "create") {
            // The call only starts the request and returns 0; the answer comes later, which is why
            // the checks below use QTRY.
            QCOMPARE(m_loader->CreateOfAll(m_site, m_user, 2, 9, ""), 0);
        } else {
            auto favorite = std::make_shared<UserFavorite>();
            favorite->UserFavoriteId = 31;
            QCOMPARE(m_loader->Delete(m_site, m_user, favorite), 0);
        }

        // After a failed request the delegate hears nothing and the cached list is kept.
        if (status != 200) {
            QTRY_VERIFY(log.contains("Error: "));
            QVERIFY(m_page->calls.isEmpty());
            QVERIFY(FileCache::HasCached(folder, "GetList_3_42_1_20_2"));
            return;
        }
        // Exactly one callback of the matching kind is expected. Any 200 answer, even a refusal or
        // an empty body, clears the loader's cached list.
        QTRY_COMPARE(m_page->calls, QStringList{f});
        QCOMPARE(m_page->code, code);
        QVERIFY(!FileCache::HasCached(folder, "GetList_3_42_1_20_2"));
        QVERIFY(FileCache::HasCached("document_news", "GenOne9")); // only its own folder
        if (f == "create") {
            QVERIFY(m_page->favorite);
            QCOMPARE(m_page->favorite->UserFavoriteId, favoriteId);
            QCOMPARE(m_page->favorite->UserFavoriteTitle, title);
            if (code == -12) { // only what the answer carried
                QCOMPARE(m_page->favorite->TableId, 9u);
                QCOMPARE(m_page->favorite->TableType, 2u);
                QCOMPARE(m_page->favorite->UserId, 0u);
            }
        }
    }

    // The loader's cache folder is cleared directly, without any portal request.
    void removeCacheDir()
    {
        FileCache::SetWithNSDictionary(UserFavoriteData::CacheFolder, "GetList_3_42_1_20_2", QJsonObject{{"a", 1}});
        m_loader->RemoveCacheDir();
        QVERIFY(!FileCache::HasCached(UserFavoriteData::CacheFolder, "GetList_3_42_1_20_2"));
    }
};

// The test runs without a GUI, and the QTRY waits spin the core event loop.
QTEST_GUILESS_MAIN(TestFavorites)
#include "tst_favorites.moc"
