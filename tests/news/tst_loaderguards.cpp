// What the five loaders do with missing inputs, an empty answer and a failed request.
#include "FileCache.h"
#include "LoaderRecorder.h"
#include "LoaderRows.h"
#include "Log.h"
#include "Product.h"

#include <QTest>

// Each row of the data functions below is run by the slot of the same name without the _data
// suffix. m_portal, m_page and m_set are not declared in this class, so they come from the
// LoaderTestCase base, which is built on LoaderRecorder and LoaderSet.
class TestLoaderGuards : public LoaderRows::LoaderTestCase<LoaderRecorder, LoaderSet>
{
    Q_OBJECT

private slots:
    // Qt Test runs init before and cleanup after each test function, so every case starts with
    // freshly started loaders and leaves none running.
    void init() { startLoaders(); }
    void cleanup() { endLoaders(); }

    void missingInputSendsNothing_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<int>("code");

        // The spoilers each take one input away. noSite drops the whole site pointer, while noUrl
        // keeps the site and only empties its SiteUrl.
        auto noSite = [](LoaderSet &s) { s.site.reset(); };
        auto noUrl = [](LoaderSet &s) { s.site->SiteUrl.clear(); };
        // The spoiler is folded into the Call rather than run here, so it acts on the LoaderSet
        // that the test function passes in when the row runs. A null spoiler leaves the set as it
        // is, which lets a row test a bad argument instead of a bad set.
        auto add = [](const char *name, std::function<void(LoaderSet &)> spoil, Call call, int code) {
            QTest::newRow(name) << Call([spoil, call](LoaderSet &s, bool c) {
                if (spoil)
                    spoil(s);
                return call(s, c);
            }) << code;
        };
        // These shared calls pass valid arguments (load site 9, channel 5, channel list {5},
        // document 9). They are reused with different spoilers, so only the spoiled input is
        // missing.
        Call site = [](LoaderSet &s, bool c) {
            s.news->GetListOfSite(s.site, siteWithId(9), 1, 1, 10, 0, 0, c);
            return kVoid;
        };
        Call ofChannel = [](LoaderSet &s, bool c) {
            s.news->GetListOfChannel(s.site, 1, 10, 0, 0, channel(5), c);
            return kVoid;
        };
        Call ofChannels = [](LoaderSet &s, bool c) {
            s.news->GetListOfChannels(s.site, 1, 10, 0, 0, channels({5}), c);
            return kVoid;
        };
        Call relative = [](LoaderSet &s, bool c) {
            s.news->GetListOfRelative(s.site, 9, 5, 0, 0, c);
            return kVoid;
        };
        Call one = [](LoaderSet &s, bool c) { return s.news->GetOne(s.site, 9, c); };
        // Loader methods that return nothing yield kVoid, so every row fits the int result that
        // Call gives back and can still be compared with an expected code.
        add("news of a site without a site", noSite, site, kVoid);
        add("news of a site without an address", noUrl, site, kVoid);
        // Here the set is intact and the missing input is the load-site argument itself: a null
        // pointer, and in the next row a site whose id is 0.
        add("news of a site without a load site", nullptr, [](LoaderSet &s, bool c) {
            s.news->GetListOfSite(s.site, nullptr, 1, 1, 10, 0, 0, c);
            return kVoid;
        }, kVoid);
        add("news of a load site with id 0", nullptr, [](LoaderSet &s, bool c) {
            s.news->GetListOfSite(s.site, siteWithId(0), 1, 1, 10, 0, 0, c);
            return kVoid;
        }, kVoid);
        add("news of a channel without an address", noUrl, ofChannel, kVoid);
        // The channel argument is null here, and in the next row it is a channel with id 0. Both
        // go with an otherwise complete set.
        add("news of no channel", nullptr, [](LoaderSet &s, bool c) {
            s.news->GetListOfChannel(s.site, 1, 10, 0, 0, nullptr, c);
            return kVoid;
        }, kVoid);
        add("news of channel 0", nullptr, [](LoaderSet &s, bool c) {
            s.news->GetListOfChannel(s.site, 1, 10, 0, 0, channel(0), c);
            return kVoid;
        }, kVoid);
        add("news of channels without a site", noSite, ofChannels, kVoid);
        // The channel list variant is checked both as an empty list and as a null pointer.
        add("news of an empty channel list", nullptr, [](LoaderSet &s, bool c) {
            s.news->GetListOfChannels(s.site, 1, 10, 0, 0, channels({}), c);
            return kVoid;
        }, kVoid);
        add("news of no channel list", nullptr, [](LoaderSet &s, bool c) {
            s.news->GetListOfChannels(s.site, 1, 10, 0, 0, nullptr, c);
            return kVoid;
        }, kVoid);
        add("related news without an address", noUrl, relative, kVoid);
        // GetOne returns a code, and every missing-input row for it expects -6. This covers a
        // missing site, an empty address, and document ids 0 and -1.
        add("one document without a site", noSite, one, -6);
        add("one document without an address", noUrl, one, -6);
        add("document 0", nullptr, [](LoaderSet &s, bool c) { return s.news->GetOne(s.site, 0, c); }, -6);
        add("document -1", nullptr, [](LoaderSet &s, bool c) { return s.news->GetOne(s.site, -1, c); }, -6);

        // Channel loader rows: GetAllListByParentId with no address, a null parent or parent 0,
        // and GetAllListBySiteId with no site.
        add("child channels without an address", noUrl, [](LoaderSet &s, bool c) {
            s.channels->GetAllListByParentId(s.site, channel(154), 30, c);
            return kVoid;
        }, kVoid);
        add("child channels of no parent", nullptr, [](LoaderSet &s, bool c) {
            s.channels->GetAllListByParentId(s.site, nullptr, 30, c);
            return kVoid;
        }, kVoid);
        add("child channels of parent 0", nullptr, [](LoaderSet &s, bool c) {
            s.channels->GetAllListByParentId(s.site, channel(0), 30, c);
            return kVoid;
        }, kVoid);
        add("channels of no site", noSite, [](LoaderSet &s, bool c) {
            s.channels->GetAllListBySiteId(s.site, 100, c);
            return kVoid;
        }, kVoid);
        // Slider rows pass channel 203 with top 10, then repeat with a null channel and with
        // channel 0.
        add("slider of no site", noSite, [](LoaderSet &s, bool c) {
            s.sliders->GetList(s.site, channel(203), 10, 0, 0, c);
            return kVoid;
        }, kVoid);
        add("slider of no channel", nullptr, [](LoaderSet &s, bool c) {
            s.sliders->GetList(s.site, nullptr, 10, 0, 0, c);
            return kVoid;
        }, kVoid);
        add("slider of channel 0", nullptr, [](LoaderSet &s, bool c) {
            s.sliders->GetList(s.site, channel(0), 10, 0, 0, c);
            return kVoid;
        }, kVoid);

        // The user loader calls take no cache flag, so the bool from Call is ignored and the rows
        // expect kVoid.
        add("login without a site", noSite, [](LoaderSet &s, bool) {
            s.users->Login(s.site, "a", "b");
            return kVoid;
        }, kVoid);
        add("registration without an address", noUrl, [](LoaderSet &s, bool) {
            s.users->RegisterWithUserMobile(s.site, "13900000000", "abc123", false);
            return kVoid;
        }, kVoid);
        add("password change without an address", noUrl, [](LoaderSet &s, bool) {
            s.users->ModifyUserPassWithSmsCode(s.site, "13900000000", "x", "1");
            return kVoid;
        }, kVoid);

        // The favourites loader returns codes that tell the cases apart. GetList gives -1 with no
        // site or no user, and -2 with no address, user id 0 or an empty UserMobile. Create gives
        // -6 and Delete gives -21.
        Call list = [](LoaderSet &s, bool c) { return s.favorites->GetList(s.site, s.user, 2, 1, 10, c); };
        Call create = [](LoaderSet &s, bool) { return s.favorites->CreateOfAll(s.site, s.user, 2, 9, ""); };
        Call remove = [](LoaderSet &s, bool) {
            // A favourite with id 31 is a valid argument, so in the rows using remove only the
            // spoiler makes an input missing.
            auto favorite = std::make_shared<UserFavorite>();
            favorite->UserFavoriteId = 31;
            return s.favorites->Delete(s.site, s.user, favorite);
        };
        // The user spoilers drop the user, set its UserId to 0, or empty its UserMobile, which the
        // rows call the account name.
        auto noUser = [](LoaderSet &s) { s.user.reset(); };
        auto userIdZero = [](LoaderSet &s) { s.user->UserId = 0; };
        auto noAccount = [](LoaderSet &s) { s.user->UserMobile.clear(); };
        add("favourites without a site", noSite, list, -1);
        add("favourites without a user", noUser, list, -1);
        add("favourites without an address", noUrl, list, -2);
        add("favourites of user 0", userIdZero, list, -2);
        add("favourites without an account name", noAccount, list, -2);
        add("create without a site", noSite, create, -6);
        add("create without an address", noUrl, create, -6);
        add("create without a user", noUser, create, -6);
        add("create for user 0", userIdZero, create, -6);
        add("create without an account name", noAccount, create, -6);
        // CreateOfAll takes a type and an item id. A 0 for either one, with everything else valid,
        // must still give -6.
        add("create of type 0", nullptr, [](LoaderSet &s, bool) {
            return s.favorites->CreateOfAll(s.site, s.user, 0, 9, "");
        }, -6);
        add("create of item 0", nullptr, [](LoaderSet &s, bool) {
            return s.favorites->CreateOfAll(s.site, s.user, 2, 0, "");
        }, -6);
        // Create with a product is checked with a null product, and with a default-made Product
        // when the user has no account name.
        add("create of no product", nullptr, [](LoaderSet &s, bool) {
            return s.favorites->Create(s.site, s.user, nullptr, "");
        }, -6);
        add("product favourite without an account name", noAccount, [](LoaderSet &s, bool) {
            return s.favorites->Create(s.site, s.user, std::make_shared<Product>(), "");
        }, -6);
        add("delete without an address", noUrl, remove, -21);
        add("delete without an account name", noAccount, remove, -21);
        // Delete is checked with a null favourite and with a UserFavorite whose id was never set.
        add("delete of no favourite", nullptr, [](LoaderSet &s, bool) {
            return s.favorites->Delete(s.site, s.user, nullptr);
        }, -21);
        add("delete of favourite 0", nullptr, [](LoaderSet &s, bool) {
            return s.favorites->Delete(s.site, s.user, std::make_shared<UserFavorite>());
        }, -21);
    }

    void missingInputSendsNothing()
    {
        QFETCH(Call, call);
        QFETCH(int, code);
        // The row's call is wrapped with the cache flag fixed to false and handed to
        // runMissingInput together with the expected return code.
        LoaderRows::runMissingInput(*m_portal, *m_page, [this, call] { return call(*m_set, false); }, code);
    }

    // An empty body: the news loader answers with an empty list (and keeps that answer); the
    // channel and slider loaders hear nothing, keep nothing and report the request as failed.
    // "{}" is an answer everywhere: an empty list, answered and kept.
    void emptyBody_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("mod");
        QTest::addColumn<QString>("f");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("cacheName");
        QTest::addColumn<bool>("answered");
        // The news list uses load mode -1. Its cache name is built from site 3, channel 5, page 1
        // and size 10, giving GetListOfChannel_3_5_1_10.
        Call newsList = [](LoaderSet &s, bool c) {
            s.news->GetListOfChannel(s.site, 1, 10, 0, -1, channel(5), c);
            return kVoid;
        };
        Call one = [](LoaderSet &s, bool c) { return s.news->GetOne(s.site, 9, c); };
        Call bySite = [](LoaderSet &s, bool c) {
            s.channels->GetAllListBySiteId(s.site, 100, c);
            return kVoid;
        };
        Call children = [](LoaderSet &s, bool c) {
            s.channels->GetAllListByParentId(s.site, channel(154), 30, c);
            return kVoid;
        };
        Call slider = [](LoaderSet &s, bool c) {
            s.sliders->GetList(s.site, channel(203), 10, 0, 0, c);
            return kVoid;
        };
        // Each row names the module and function the stub answers, the body it sends, the cache
        // entry that may be written, and whether the page should hear an answer.
        QTest::newRow("news list") << newsList << "document_news" << "list_of_channel" << QByteArray()
                                   << "GetListOfChannel_3_5_1_10" << true;
        QTest::newRow("one document") << one << "document_news" << "get_one" << QByteArray() << "GenOne9" << true;
        QTest::newRow("channels of a site") << bySite << "channel" << "list_by_site_id" << QByteArray()
                                            << "list_by_site_id_3_top_100" << false;
        // A body of a space and a newline is treated like an empty one by the channel loader:
        // nothing answered and nothing cached.
        QTest::newRow("channels of a site, white space")
            << bySite << "channel" << "list_by_site_id" << QByteArray(" \n") << "list_by_site_id_3_top_100" << false;
        QTest::newRow("child channels") << children << "channel" << "all_child_list_by_parent_id" << QByteArray()
                                        << "all_channel_list_by_parent_id_154_30" << false;
        QTest::newRow("slider") << slider << "pic_slider" << "list" << QByteArray() << "pic_slider_list_203" << false;
        // With "{}" the same three loaders that fail on an empty body now answer and cache.
        QTest::newRow("channels of a site, {}") << bySite << "channel" << "list_by_site_id" << QByteArray("{}")
                                                << "list_by_site_id_3_top_100" << true;
        QTest::newRow("child channels, {}") << children << "channel" << "all_child_list_by_parent_id"
                                            << QByteArray("{}") << "all_channel_list_by_parent_id_154_30" << true;
        QTest::newRow("slider, {}") << slider << "pic_slider" << "list" << QByteArray("{}") << "pic_slider_list_203"
                                    << true;
    }

    void emptyBody()
    {
        QFETCH(Call, call);
        QFETCH(QString, mod);
        QFETCH(QString, f);
        QFETCH(QByteArray, body);
        QFETCH(QString, cacheName);
        QFETCH(bool, answered);
        // The reply is a 200 with whatever body the row gives, which may be empty, so the outcome
        // depends on the body and not on the status.
        m_portal->reply(mod, f, ScriptedReply{200, "text/html", body, 0, false});
        call(*m_set, false);
        // The request has to reach the stub before any outcome is checked. Otherwise the
        // empty-answer checks below could pass merely because nothing was sent.
        QVERIFY(m_portal->waitForRequests(1));
        if (answered) {
            QTRY_COMPARE(m_page->calls.size(), 1);
            // A non-negative listSize marks a list answer, which must be empty. Otherwise the
            // single-record answer from GetOne must carry code 0.
            if (m_page->listSize >= 0)
                QCOMPARE(m_page->listSize, 0);
            else
                QCOMPARE(m_page->code, 0);
            QVERIFY(FileCache::HasCached(mod, cacheName));
            QVERIFY(m_page->failures.isEmpty());
            QCOMPARE(m_page->sliderFailures, 0);
        } else {
            // On the failure path, failures records which loader reported. loaderOf maps the
            // module name to that loader. Slider failures are also counted on their own, and only
            // the pic_slider row expects one.
            QTRY_COMPARE(m_page->failures.size(), 1);
            QCOMPARE(m_page->failures.at(0), m_set->loaderOf(mod));
            QCOMPARE(m_page->sliderFailures, mod == "pic_slider" ? 1 : 0);
            // The 100 ms wait gives a late callback or a second failure time to show up. The
            // counts checked afterwards then prove the failure was reported exactly once and no
            // answer followed.
            QTest::qWait(100);
            QVERIFY(m_page->calls.isEmpty());
            QVERIFY(!FileCache::HasCached(mod, cacheName));
            QCOMPARE(m_page->failures.size(), 1);
        }
    }

    // Every loader tells its page, once, that a request failed; an answer is never reported.
    void aFailedRequestIsReported_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("mod");
        QTest::addColumn<QString>("f");
        QTest::newRow("news") << Call([](LoaderSet &s, bool c) { return s.news->GetOne(s.site, 9, c); })
                              << "document_news" << "get_one";
        QTest::newRow("channels") << Call([](LoaderSet &s, bool c) {
            s.channels->GetAllListBySiteId(s.site, 100, c);
            return kVoid;
        }) << "channel" << "list_by_site_id";
        QTest::newRow("slider") << Call([](LoaderSet &s, bool c) {
            s.sliders->GetList(s.site, channel(203), 10, 0, 0, c);
            return kVoid;
        }) << "pic_slider" << "list";
        QTest::newRow("user") << Call([](LoaderSet &s, bool) {
            s.users->Login(s.site, "13800138000", "secret");
            return kVoid;
        }) << "user" << "login";
        QTest::newRow("favourites, a read") << Call([](LoaderSet &s, bool c) {
            return s.favorites->GetList(s.site, s.user, 2, 1, 10, c);
        }) << "user_favorite" << "list";
        QTest::newRow("favourites, a write") << Call([](LoaderSet &s, bool) {
            return s.favorites->CreateOfAll(s.site, s.user, 2, 9, "");
        }) << "user_favorite" << "create";
    }
    void aFailedRequestIsReported()
    {
        QFETCH(Call, call);
        QFETCH(QString, mod);
        QFETCH(QString, f);
        // A 500 status whose body still looks like an answer: the loader must report failure
        // because of the status, not read the body.
        m_portal->reply(mod, f, ScriptedReply{500, "text/html", R"({"result_code":1})", 0, false});
        // The capture collects log output while it is in scope, so the "Error: " check sees only
        // what this request wrote.
        Log::Capture log;
        call(*m_set, false);
        QTRY_COMPARE(m_page->failures.size(), 1);
        QVERIFY(log.contains("Error: "));
        QCOMPARE(m_page->failures.at(0), m_set->loaderOf(mod));
        QCOMPARE(m_page->sliderFailures, mod == "pic_slider" ? 1 : 0);

        // The same request answered: nothing reported.
        m_portal->replyJson(mod, f, R"({"result_code":1})");
        call(*m_set, false);
        QTRY_COMPARE(m_page->calls.size(), 1);
        // Waiting until idle ensures a stray failure report from the answered request would
        // already be counted before failures is compared.
        QVERIFY(PageTestKit::waitForIdle());
        QCOMPARE(m_page->failures.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestLoaderGuards)
#include "tst_loaderguards.moc"
