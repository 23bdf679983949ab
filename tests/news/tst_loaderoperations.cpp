// Every operation of the news, channel, slider, user and favourites loaders against the portal
// stub: what goes out, what is cached and what each hears back. Missing inputs: tst_loaderguards.
#include "Des.h"
#include "FileCache.h"
#include "Folders.h"
#include "LoaderRecorder.h"
#include "LoaderRows.h"
#include "Product.h"

#include <QDir>
#include <QJsonDocument>
#include <QTest>

namespace {

// One answer that every record and list class can read: a record object and a list of one
// record with an id and one without.
const QByteArray kAnswer = R"({"result_code":"1",
  "record":{"UserId":"5","UserName":"读者","UserFavoriteId":"3","DocumentNewsId":"4"},
  "list":{"items":[{"DocumentNewsId":"4","ChannelId":"5","PicSliderId":"6","UserFavoriteId":"7"},
                   {"DocumentNewsId":"0","ChannelId":"0","PicSliderId":"0","UserFavoriteId":"0"}]}})";
// Both records carry ids, so after a fresh fetch a list answer has size 2. The stored cache entry
// must then equal this body, which shows it replaced the earlier answer.
const QByteArray kLaterAnswer = R"({"result_code":"1","list":{"items":[
  {"DocumentNewsId":"4","ChannelId":"5","PicSliderId":"6","UserFavoriteId":"7"},
  {"DocumentNewsId":"8","ChannelId":"9","PicSliderId":"10","UserFavoriteId":"11"}]}})";

// Runs an operation with an object that its answer should hand back.
template <class T>
int keep(LoaderSet &set, std::shared_ptr<T> back, const std::function<int(std::shared_ptr<T>)> &run)
{
    // Setting expectBack makes operations() check that the callback hands back this same object.
    // The operation then runs with it, and its result is passed through unchanged.
    set.expectBack = back;
    return run(back);
}

}

class TestLoaderOperations : public LoaderRows::LoaderTestCase<LoaderRecorder, LoaderSet>
{
    Q_OBJECT

private slots:
    void init() { startLoaders(); }
    void cleanup() { endLoaders(); }

    void operations_data()
    {
        // Each row describes the request the stub must see, where the answer is cached, and the
        // callback the page must hear.
        QTest::addColumn<Call>("call");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<bool>("deviceFields");
        QTest::addColumn<QStringList>("fields"); // after the device fields, in order
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("cacheName");  // empty: not cached
        QTest::addColumn<bool>("write");         // empties the folder
        QTest::addColumn<QString>("callback");
        QTest::addColumn<bool>("tagged");        // hands back tag 7 and load mode -10

        // Targets are path plus query, matched exactly against what the loader sends, including
        // the order of parameters.
        const QByteArray news = "/default.php?client=iphone&mod=document_news&f=";
        const QString dn = "document_news";
        // Tag 7 and load mode -10 go in and must come back with the callback, as must load site 9
        // itself, since keep records it in expectBack.
        QTest::newRow("news of a site")
            << Call([](LoaderSet &s, bool c) {
                   return keep<Site>(s, siteWithId(9), [&](SitePtr load) {
                       s.news->GetListOfSite(s.site, load, 1, 2, 10, 7, -10, c);
                       return kVoid;
                   });
               })
            << QByteArray("POST") << news + "list_of_site&site_id=9&show_in_client_index=1&p=2&ps=10" << true
            << QStringList() << dn << "GetListOfSite_9_1_2_10" << false << "ReturnDocumentNewsCollectionsOfSite" << true;
        // show_in_client_index -1 is sent as -1 but appears in the cache name as
        // 18446744073709551615, the value -1 takes as an unsigned 64-bit number. Page 0 is sent as
        // 0, and size 0 becomes 20.
        QTest::newRow("news of a site, defaults and signs")
            << Call([](LoaderSet &s, bool c) {
                   s.news->GetListOfSite(s.site, siteWithId(9), -1, 0, 0, 7, -10, c);
                   return kVoid;
               })
            << QByteArray("POST") << news + "list_of_site&site_id=9&show_in_client_index=-1&p=0&ps=20" << true
            << QStringList() << dn << "GetListOfSite_9_18446744073709551615_0_20" << false
            << "ReturnDocumentNewsCollectionsOfSite" << true;
        QTest::newRow("news of a channel")
            << Call([](LoaderSet &s, bool c) {
                   return keep<Channel>(s, channel(100002), [&](ChannelPtr ch) {
                       s.news->GetListOfChannel(s.site, 1, 10, 7, -10, ch, c);
                       return kVoid;
                   });
               })
            << QByteArray("POST") << news + "list_of_channel&site_id=3&channel_id=100002&p=1&ps=10" << true
            << QStringList() << dn << "GetListOfChannel_3_100002_1_10" << false
            << "ReturnDocumentNewsCollectionsOfChannel" << true;
        // A negative page becomes 18446744073709551615 in both the query and the cache name, while
        // size -5 falls back to 20.
        QTest::newRow("news of a channel, negative page and size")
            << Call([](LoaderSet &s, bool c) {
                   s.news->GetListOfChannel(s.site, -1, -5, 7, -10, channel(8), c);
                   return kVoid;
               })
            << QByteArray("POST") << news + "list_of_channel&site_id=3&channel_id=8&p=18446744073709551615&ps=20"
            << true << QStringList() << dn << "GetListOfChannel_3_8_18446744073709551615_20" << false
            << "ReturnDocumentNewsCollectionsOfChannel" << true;
        // Channel ids are joined with commas in list order, the same way in the query and in the
        // cache name.
        QTest::newRow("news of channels")
            << Call([](LoaderSet &s, bool c) {
                   return keep<ChannelCollections>(s, channels({5, 6}), [&](ChannelCollectionsPtr list) {
                       s.news->GetListOfChannels(s.site, 2, 10, 7, -10, list, c);
                       return kVoid;
                   });
               })
            << QByteArray("POST") << news + "list_of_channels&site_id=3&channel_id=5,6&p=2&ps=10" << true
            << QStringList() << dn << "GetListOfChannels_3_5,6_2_10" << false
            << "ReturnDocumentNewsCollectionsOfChannels" << true;
        // The list is sent as given, with duplicates and a zero id kept (5,0,5), and size 0
        // becomes 20.
        QTest::newRow("news of channels, duplicates and zero kept")
            << Call([](LoaderSet &s, bool c) {
                   s.news->GetListOfChannels(s.site, 1, 0, 7, -10, channels({5, 0, 5}), c);
                   return kVoid;
               })
            << QByteArray("POST") << news + "list_of_channels&site_id=3&channel_id=5,0,5&p=1&ps=20" << true
            << QStringList() << dn << "GetListOfChannels_3_5,0,5_1_20" << false
            << "ReturnDocumentNewsCollectionsOfChannels" << true;
        // The cache name for related news ends in an underscore after the top value.
        QTest::newRow("related news")
            << Call([](LoaderSet &s, bool c) {
                   s.news->GetListOfRelative(s.site, 9, 5, 7, -10, c);
                   return kVoid;
               })
            << QByteArray("POST") << news + "relative&site_id=3&document_news_id=9&top=5" << true << QStringList()
            << dn << "GetListOfRelative_3_9_5_" << false << "ReturnDocumentNewsCollectionsOfRelative" << true;
        // Unlike the other sizes, top 0 is sent and cached as 0, with no default applied.
        QTest::newRow("related news, top 0 as given")
            << Call([](LoaderSet &s, bool c) {
                   s.news->GetListOfRelative(s.site, 9, 0, 7, -10, c);
                   return kVoid;
               })
            << QByteArray("POST") << news + "relative&site_id=3&document_news_id=9&top=0" << true << QStringList()
            << dn << "GetListOfRelative_3_9_0_" << false << "ReturnDocumentNewsCollectionsOfRelative" << true;
        // GetOne's cache name is GenOne9. It neither hands back an object nor carries the tag and
        // load mode.
        QTest::newRow("one document")
            << Call([](LoaderSet &s, bool c) { return s.news->GetOne(s.site, 9, c); }) << QByteArray("POST")
            << news + "get_one&site_id=3&document_news_id=9" << true << QStringList() << dn << "GenOne9" << false
            << "ReturnDocumentNewsOfGetOne" << false;

        const QByteArray chan = "/default.php?client=iphone&mod=channel&f=";
        // Top 0 for child channels becomes 30 in both the query and the cache name.
        QTest::newRow("child channels, default top")
            << Call([](LoaderSet &s, bool c) {
                   s.channels->GetAllListByParentId(s.site, channel(154), 0, c);
                   return kVoid;
               })
            << QByteArray("POST") << chan + "all_child_list_by_parent_id&parent_id=154&top=30" << true
            << QStringList() << "channel" << "all_channel_list_by_parent_id_154_30" << false
            << "ReturnChannelCollectionsOfGetAllListByParentId" << false;
        // This is the only GET row and the only one without device fields. The top parameter comes
        // before site_id, and the site itself must be handed back.
        QTest::newRow("channels of a site, a plain GET")
            << Call([](LoaderSet &s, bool c) {
                   s.expectBack = s.site;
                   s.channels->GetAllListBySiteId(s.site, 100, c);
                   return kVoid;
               })
            << QByteArray("GET") << chan + "list_by_site_id&top=100&site_id=3" << false << QStringList() << "channel"
            << "list_by_site_id_3_top_100" << false << "ReturnChannelCollectionsBySiteId" << false;
        // Top 0 for channels of a site becomes 50.
        QTest::newRow("channels of a site, default top")
            << Call([](LoaderSet &s, bool c) {
                   s.channels->GetAllListBySiteId(s.site, 0, c);
                   return kVoid;
               })
            << QByteArray("GET") << chan + "list_by_site_id&top=50&site_id=3" << false << QStringList() << "channel"
            << "list_by_site_id_3_top_50" << false << "ReturnChannelCollectionsBySiteId" << false;

        const QByteArray slider = "/default.php?client=iphone&mod=pic_slider&f=list";
        // Top 0 for the slider becomes 5 in the query.
        QTest::newRow("slider, default top")
            << Call([](LoaderSet &s, bool c) {
                   return keep<Channel>(s, channel(203), [&](ChannelPtr ch) {
                       s.sliders->GetList(s.site, ch, 0, 7, -10, c);
                       return kVoid;
                   });
               })
            << QByteArray("POST") << slider + "&channel_id=203&top=5" << true << QStringList() << "pic_slider"
            << "pic_slider_list_203" << false << "ReturnPicSliderCollections" << true;
        // The slider's cache name omits top, so requests with top 5 and top 20 for channel 203
        // share pic_slider_list_203.
        QTest::newRow("slider, top not in the cache name")
            << Call([](LoaderSet &s, bool c) {
                   s.sliders->GetList(s.site, channel(203), 20, 7, -10, c);
                   return kVoid;
               })
            << QByteArray("POST") << slider + "&channel_id=203&top=20" << true << QStringList() << "pic_slider"
            << "pic_slider_list_203" << false << "ReturnPicSliderCollections" << true;

        const QByteArray user = "/default.php?client=iphone&mod=user&f=";
        // The login sends the password as a digest, not as the text given. User rows have no
        // folder and no cache name, so nothing may be stored.
        QTest::newRow("login")
            << Call([](LoaderSet &s, bool) {
                   s.users->Login(s.site, "13800138000", "secret");
                   return kVoid;
               })
            << QByteArray("POST") << user + "login" << true
            << QStringList{"UserAccount=13800138000", "UserPass=5ebe2294ecd0e0f08eab7690d2a6ee69", "SiteId=3"}
            << QString() << QString() << false << "ReturnLoginResult" << false;
        // Registration sends the password as given, space included. The no-password flag false
        // becomes NoPass=0.
        QTest::newRow("register by mobile")
            << Call([](LoaderSet &s, bool) {
                   s.users->RegisterWithUserMobile(s.site, "13900000000", "abc 123", false);
                   return kVoid;
               })
            << QByteArray("POST") << user + "register_with_user_mobile" << true
            << QStringList{"UserMobile=13900000000", "UserPass=abc 123", "SiteId=3", "NoPass=0"} << QString()
            << QString() << false << "ReturnRegisterResult" << false;
        // With the flag true, NoPass is 10, and an empty password is still sent as an empty
        // UserPass field.
        QTest::newRow("register by name, no password")
            << Call([](LoaderSet &s, bool) {
                   s.users->RegisterWithUserName(s.site, "读者", "", true);
                   return kVoid;
               })
            << QByteArray("POST") << user + "register_with_user_name" << true
            << QStringList{"UserName=读者", "UserPass=", "SiteId=3", "NoPass=10"} << QString() << QString() << false
            << "ReturnRegisterResult" << false;
        QTest::newRow("register by e-mail")
            << Call([](LoaderSet &s, bool) {
                   s.users->RegisterWithUserEmail(s.site, "reader@example.com", "abc123", false);
                   return kVoid;
               })
            << QByteArray("POST") << user + "register_with_user_email" << true
            << QStringList{"UserEmail=reader@example.com", "UserPass=abc123", "SiteId=3", "NoPass=0"} << QString()
            << QString() << false << "ReturnRegisterResult" << false;
        // The new password goes out twice: once through Des::encode with a fixed key and once as a
        // digest. The SMS code and site id follow.
        QTest::newRow("password change by SMS code")
            << Call([](LoaderSet &s, bool) {
                   s.users->ModifyUserPassWithSmsCode(s.site, "13900000000", "新密码+/123", "4321");
                   return kVoid;
               })
            << QByteArray("POST") << user + "modify_user_pass_with_sms_code" << true
            << QStringList{"UserMobile=13900000000", "NewUserPass=" + Des::encode("新密码+/123", "HJM#ptb7"),
                           "NewUserPassMd5=2f4fa9865dfef9f1361d7e341463060f",
                           "SmsCode=4321", "SiteId=3"}
            << QString() << QString() << false << "ReturnModifyUserPassWithSmsCode" << false;

        const QByteArray fav = "/default.php?client=iphone&mod=user_favorite&f=";
        // Every favourites request starts with these two account fields, which the loader takes
        // from the set's user.
        const QStringList account{"UserAccount=13800138000", "UserPass=e10adc3949ba59abbe56e057f20f883e"};
        // The cache name is built from site 3, then 42, page 3, size 10 and type 2. The user
        // object must be handed back.
        QTest::newRow("favourites")
            << Call([](LoaderSet &s, bool c) {
                   s.expectBack = s.user;
                   return s.favorites->GetList(s.site, s.user, 2, 3, 10, c);
               })
            << QByteArray("POST") << fav + "list&site_id=3&ps=10&p=3&table_type=2" << true << account
            << "user_favorite" << "GetList_3_42_3_10_2" << false << "ReturnUserFavoriteCollections" << false;
        // Page 0 becomes 1 and size 0 becomes 20, in both the query and the cache name.
        QTest::newRow("favourites, page 1 of 20 by default")
            << Call([](LoaderSet &s, bool c) { return s.favorites->GetList(s.site, s.user, 6, 0, 0, c); })
            << QByteArray("POST") << fav + "list&site_id=3&ps=20&p=1&table_type=6" << true << account
            << "user_favorite" << "GetList_3_42_1_20_6" << false << "ReturnUserFavoriteCollections" << false;
        // Type -1 is sent unsigned as 18446744073709551615 but kept signed as -1 in the cache
        // name.
        QTest::newRow("favourites, type signed in the cache name")
            << Call([](LoaderSet &s, bool c) { return s.favorites->GetList(s.site, s.user, -1, 1, 20, c); })
            << QByteArray("POST") << fav + "list&site_id=3&ps=20&p=1&table_type=18446744073709551615" << true
            << account << "user_favorite" << "GetList_3_42_1_20_-1" << false << "ReturnUserFavoriteCollections"
            << false;
        // Writes are not cached and have write set, so the favourites folder must be emptied. An
        // empty tag is still sent as an empty field.
        QTest::newRow("create a favourite")
            << Call([](LoaderSet &s, bool) { return s.favorites->CreateOfAll(s.site, s.user, 2, 9, ""); })
            << QByteArray("POST") << fav + "create&site_id=3" << true
            << account + QStringList{"TableId=9", "TableType=2", "UserFavoriteTag="} << "user_favorite" << QString()
            << true << "ReturnUserFavoriteCreateResult" << false;
        // Create with a product sends TableType=1 and takes TableId from ProductId 77. The tag is
        // sent as given.
        QTest::newRow("create a product's favourite")
            << Call([](LoaderSet &s, bool) {
                   auto product = std::make_shared<Product>();
                   product->ProductId = 77;
                   return s.favorites->Create(s.site, s.user, product, "标签");
               })
            << QByteArray("POST") << fav + "create&site_id=3" << true
            << account + QStringList{"TableId=77", "TableType=1", "UserFavoriteTag=标签"} << "user_favorite"
            << QString() << true << "ReturnUserFavoriteCreateResult" << false;
        // Delete sends only the favourite's id after the account fields.
        QTest::newRow("delete a favourite")
            << Call([](LoaderSet &s, bool) {
                   auto favorite = std::make_shared<UserFavorite>();
                   favorite->UserFavoriteId = 31;
                   return s.favorites->Delete(s.site, s.user, favorite);
               })
            << QByteArray("POST") << fav + "delete&site_id=3" << true << account + QStringList{"UserFavoriteId=31"}
            << "user_favorite" << QString() << true << "ReturnUserFavoriteDeleteResult" << false;
    }

    void operations()
    {
        QFETCH(Call, call);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(bool, deviceFields);
        QFETCH(QStringList, fields);
        QFETCH(QString, folder);
        QFETCH(QString, cacheName);
        QFETCH(bool, write);
        QFETCH(QString, callback);
        QFETCH(bool, tagged);

        // The module and function are parsed from the target, so the stub answers exactly the
        // request the row expects.
        const QString mod = LoaderRows::modOf(target), f = LoaderRows::fOf(target);
        m_portal->replyJson(mod, f, kAnswer);
        const QString other = "left_by_an_earlier_read";
        // An unrelated entry is planted in the module's folder. Writes must remove it and reads
        // must leave it in place.
        if (!folder.isEmpty())
            FileCache::SetWithNSDictionary(folder, other, QJsonObject{{"result_code", 1}});

        // The first call allows the cache, but nothing is stored under the row's cache name yet.
        // The loader must therefore ask the portal, and no callback may arrive before it returns.
        const int returned = call(*m_set, true);
        QVERIFY(returned == 0 || returned == kVoid);
        QVERIFY(m_page->calls.isEmpty()); // nothing stored yet: the answer comes from the portal

        QVERIFY(m_portal->waitForRequests(1));
        // If the request does not match, the test stops here, because the callback and cache
        // checks would only repeat that failure.
        LoaderRows::checkRequest(m_portal->requests().at(0), {method, target, deviceFields, fields});
        if (QTest::currentTestFailed())
            return;

        // Exactly one callback, named by the row, must arrive for the single answer.
        QTRY_COMPARE(m_page->calls, QStringList{callback});
        if (m_page->listSize >= 0)
            QCOMPARE(m_page->listSize, 1); // the record without an id is dropped
        if (tagged) {
            QCOMPARE(m_page->tag, 7);
            QCOMPARE(m_page->loadMode, -10);
        }
        // QCOMPARE on shared pointers compares the pointers, so the page must receive the very
        // object that went in, not a copy.
        if (m_set->expectBack)
            QCOMPARE(m_page->handedBack, m_set->expectBack);

        if (write) {
            // The write empties its module's folder before the page hears of it.
            QVERIFY(!FileCache::HasCached(folder, other));
            // A write has no cache entry to check, so the row ends here.
            return;
        }
        if (!folder.isEmpty())
            QVERIFY(FileCache::HasCached(folder, other));
        // With no cache name, the caches folder must hold no subfolder at all, meaning nothing was
        // stored anywhere.
        if (cacheName.isEmpty()) {
            QCOMPARE(QDir(Folders::caches()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 0);
            return;
        }

        // Stored under its name: the next cached call answers before it returns, sending nothing.
        QVERIFY(FileCache::HasCached(folder, cacheName));
        // A second cached call must answer before it returns, raising calls to 2 at once. After
        // idle, the request count still at 1 proves no new request went out.
        QCOMPARE(call(*m_set, true), returned);
        QCOMPARE(m_page->calls.size(), 2);
        QVERIFY(PageTestKit::waitForIdle());
        QCOMPARE(m_portal->requestCount(), 1);

        // Without the cache it asks again, answers later and replaces what was stored.
        m_portal->replyJson(mod, f, kLaterAnswer);
        // Without the cache, calls is still 2 right after the call, so the answer arrives later.
        // It then makes 3 calls after a second request.
        call(*m_set, false);
        QCOMPARE(m_page->calls.size(), 2);
        QTRY_COMPARE(m_page->calls.size(), 3);
        QCOMPARE(m_portal->requestCount(), 2);
        if (m_page->listSize >= 0)
            QCOMPARE(m_page->listSize, 2);
        // The stored entry must now equal kLaterAnswer when both are compared in compact JSON
        // form.
        const auto stored = FileCache::GetForNSDictionary(folder, cacheName);
        QVERIFY(stored.has_value());
        QCOMPARE(QJsonDocument(*stored).toJson(QJsonDocument::Compact),
                 QJsonDocument::fromJson(kLaterAnswer).toJson(QJsonDocument::Compact));
    }
};

QTEST_GUILESS_MAIN(TestLoaderOperations)
#include "tst_loaderoperations.moc"
