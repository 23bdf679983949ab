// Search: the hit record and its list, the search loader against the portal stub (request,
// codes, cache, failures, awkward words), the search page and the result page driven through
// the page driver, and the sample portal's search answers.
#include "AlertView.h"
#include "AppDelegate.h"
#include "Bundle.h"
#include "Button.h"
#include "Clock.h"
#include "DocumentNewsDetailGen.h"
#include "FileCache.h"
#include "Fonts.h"
#include "Format.h"
#include "HttpClient.h"
#include "ImageView.h"
#include "InnerWebView.h"
#include "Label.h"
#include "LoadingCover.h"
#include "Log.h"
#include "MainQueue.h"
#include "PageDriver.h"
#include "PageTestCase.h"
#include "PageTestKit.h"
#include "PortalStub.h"
#include "SamplePortal.h"
#include "Screen.h"
#include "ScreenshotCheck.h"
#include "SearchInputGen.h"
#include "SearchResultData.h"
#include "SearchResultListCell.h"
#include "SearchResultListGen.h"
#include "TableView.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QTest>

using PageTestKit::frame;

namespace {
// Unlike the records test, there is no error check here: malformed text gives an empty object.
QJsonObject json(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// Collects ids in list order, for comparing what a list or page holds.
QList<quint64> idsOf(const QList<SearchResultPtr> &list)
{
    QList<quint64> ids;
    for (const SearchResultPtr &hit : list)
        ids.append(hit->Id);
    return ids;
}

// A search answer of hits made from (Id, ChannelType, Title, DirectUrl).
struct Hit
{
    // Only the id is required. The kind defaults to 1, the news-document kind. A null title means
    // the answer gets a title made from the id, and a null address gives an empty one.
    Hit(quint64 id, quint64 channelType = 1, const QString &title = QString(), const QString &directUrl = QString())
        : id(id), channelType(channelType), title(title), directUrl(directUrl)
    {
    }
    quint64 id;
    quint64 channelType;
    QString title;
    QString directUrl;
};
// Builds an answer in the portal's shape, with the hits under "search" and then "search_list" and
// every number sent as a string. All hits share one show date, which resultRows reads back.
QByteArray answerOf(const QList<Hit> &hits)
{
    QJsonArray list;
    for (const Hit &hit : hits)
        list.append(QJsonValue(QJsonObject{{"Id", QString::number(hit.id)},
                                {"SiteId", "1"},
                                {"ChannelType", QString::number(hit.channelType)},
                                {"Title", hit.title.isNull() ? QStringLiteral("第%1条").arg(hit.id) : hit.title},
                                {"ShowDate", "2026-12-11 16:41:00"},
                                {"DirectUrl", hit.directUrl}}));
    // The code is "1", so the list parser reports success for every answer built here, even one
    // with no hits.
    return QJsonDocument(QJsonObject{{"result_code", "1"}, {"search", QJsonObject{{"search_list", list}}}})
        .toJson(QJsonDocument::Compact);
}
// Makes hits with consecutive ids: first 101 and count 20 give ids 101 to 120. The paging test
// uses this to tell pages apart.
QByteArray numberedAnswer(quint64 first, int count)
{
    QList<Hit> hits;
    for (int n = 0; n < count; ++n)
        hits.append(Hit(first + quint64(n)));
    return answerOf(hits);
}

// Notes what the search loader tells its page.
class SearchRecorder : public SearchResultDataDelegate
{
public:
    // Holds each list the loader handed over, in order of arrival.
    QList<SearchResultCollectionsPtr> lists;
    // Records, for each handed-over list, whether the page was already stored under cacheName at
    // that moment. This shows whether handing on or storing came first.
    QList<bool> storedWhenAnswered;
    // Holds the loader pointer each failure passed, kept exactly as given.
    QList<const BaseData *> failures;
    // The cache name for site 1, page 1, size 20. The request test sets it per row.
    QString cacheName = QStringLiteral("GetList_1_1_20_");

    void ReturnSearchResultCollections(const SearchResultCollectionsPtr &list) override
    {
        lists.append(list);
        // The cache is checked inside the callback, so this records its state at the moment of
        // delivery and not later.
        storedWhenAnswered.append(FileCache::HasCached(SearchResultData::CacheFolder, cacheName));
    }
    void RequestFailed(const BaseData *loader) override { failures.append(loader); }
};

// Only the fields the loader reads are set. The codes test shows the site address can be cleared
// without changing the result.
SitePtr searchSite(const QString &host, quint64 siteId = 1)
{
    auto site = std::make_shared<Site>();
    site->SiteId = siteId;
    site->SiteUrl = QStringLiteral("http://portal.invalid");
    site->SiteSearchHost = host;
    return site;
}

// A request as the sample portal receives it.
HttpServerRequest searchRequest(const QString &words, const QString &ps = QStringLiteral("20"),
                                const QString &p = QStringLiteral("1"))
{
    // Builds by hand the request the loader sends, so the sample portal can be asked directly,
    // without a network.
    HttpServerRequest request;
    request.method = "POST";
    request.setTarget(QStringLiteral("/default.php?client=iphone&mod=search&ps=%1&p=%2").arg(ps, p).toUtf8());
    request.contentType = "application/x-www-form-urlencoded";
    FormFields form;
    // A null words string leaves the field out entirely, which is how the "no field" row differs
    // from "no words".
    if (!words.isNull())
        form.set(QStringLiteral("search_key"), words);
    request.body = form.urlEncoded();
    // Decodes the body so the portal sees search_key as a form field and not as raw bytes.
    request.decodeBody();
    return request;
}

}

using Spoil = std::function<void(SitePtr &site, QString &words)>;
// Registering the types lets a lambda and a scripted reply be table columns.
Q_DECLARE_METATYPE(Spoil)
Q_DECLARE_METATYPE(ScriptedReply)

class TestSearch : public PageTestCase
{
    Q_OBJECT

    QPointer<SearchInputGen> m_input;

    // Counts the search requests the stub recorded, whatever their answer.
    int searches() const { return int(m_portal->requestsOf("search", QString()).size()); }
    // Waits for the nth search request and returns it. The tests treat an empty result as the
    // request never arriving.
    std::optional<RecordedRequest> waitForSearch(int n = 1) { return m_portal->waitForRequest("search", QString(), n); }

    // The search page over a blank root, as the home page pushes it.
    bool openInput(const ScreenClass &screen = PageDriver::Narrow)
    {
        // Each open makes a fresh driver over the stub. The search page is held through a
        // QPointer, which goes null if the page is destroyed.
        m_driver = std::make_unique<PageDriver>(screen, m_portal.get());
        m_input = new SearchInputGen;
        return m_driver->openPushed(m_input);
    }
    // Types the words on the search page and submits them; true once the result page is on top.
    bool search(const QString &words)
    {
        // Empty words skip the typing, so the field keeps what it had and a repeat submit sends
        // the earlier words.
        if (!words.isEmpty() && !m_driver->type("textSearchKey", words))
            return false;
        // Succeeds only when the tap lands and a result page comes to the top.
        return m_driver->tap("btnSubmit") && m_driver->waitForTopPage("SearchResultListGen");
    }
    SearchResultListGen *results() const { return qobject_cast<SearchResultListGen *>(m_driver->topPage()); }
    // The page's table exists only once an answer has been handled, so this can be null.
    TableView *table() const { return results() ? results()->tableViewOfSearchResult.data() : nullptr; }
    // -1 means there is no table yet, which keeps that case apart from a shown table with no rows.
    int rows() const { return table() ? table()->numberOfRowsInSection(0) : -1; }
    bool covered() const
    {
        return results() && results()->viewOfLoading && results()->viewOfLoading->isShown();
    }
    // A row count is only accepted once the cover is gone, so a test can't pass while the rows are
    // still under it.
    bool listed(int count) const { return rows() == count && !covered(); }
    SearchResultListCell *rowAt(int row) const
    {
        // The row is scrolled into view and posted events are sent before the cell is asked for,
        // so the cell exists and is laid out.
        table()->scrollToRowAtIndexPath(IndexPath{0, row}, false);
        QCoreApplication::sendPostedEvents();
        return qobject_cast<SearchResultListCell *>(table()->cellForRowAtIndexPath(IndexPath{0, row}));
    }
    // Whether the loading cover is what a finger on the back button would touch.
    bool backButtonCovered() const
    {
        Page *page = results();
        Button *back = page ? page->findChild<Button *>(QStringLiteral("btnOfBack")) : nullptr;
        if (!back)
            return false;
        // Hit-tests the centre of the back button in page coordinates. The cover lies over the
        // button when the widget found there is the cover or one of its children.
        QWidget *touched = page->childAt(back->mapTo(page, back->rect().center()));
        LoadingCover *cover = results()->viewOfLoading;
        return cover && touched && (touched == cover || cover->isAncestorOf(touched));
    }

private slots:
    void init()
    {
        // Each test gets a fresh session, with the site and the search host both pointed at the
        // stub.
        startSession();
        QVERIFY(m_env->usePortal(base(), QStringLiteral("1"), base()));
        // Queue timers run a hundred times faster, so reply delays and the cover's time limit pass
        // quickly.
        MainQueue::setTimeScale(0.01);
        // A fixed clock keeps the shown dates the same from run to run.
        Clock::setNow(morning());
    }
    void cleanup()
    {
        endSession();
    }

    // MARK: records

    void recordReadsEveryKey()
    {
        SearchResult hit;
        // One object carries every key the record reads, plus one it doesn't. Numbers arrive as
        // strings, and DirectUrl is null.
        hit.ParseJson(json(R"({"Id":"20003","SiteId":"1","ChannelId":"100001","ChannelType":"1","ParentId":"4",
            "ColumnId":"5","Title":"<b>全市</b>新增养老服务床位","MainTag":"民生","Tag":"养老,民生","SubTitle":"副",
            "CiteTitle":"引","ShortTitle":"短","Intro":"导语","CreateDate":"2026-12-11 16:41:00",
            "ShowDate":"2026-12-11 16:42:00","PublishDate":"2026-12-11","UserName":"editor","Author":"李明",
            "State":"30","Sort":"-1","DirectUrl":null,"Content":"<p>正文</p>","SiteUrl":"news.example.cn",
            "Source":"城市日报","Unknown":"x"})"));
        QCOMPARE(hit.Id, 20003u);
        QCOMPARE(hit.SiteId, 1u);
        QCOMPARE(hit.ChannelId, 100001u);
        QCOMPARE(hit.ChannelType, 1u);
        QCOMPARE(hit.ParentId, 4u);
        QCOMPARE(hit.ColumnId, 5u);
        QCOMPARE(hit.Title, QStringLiteral("<b>全市</b>新增养老服务床位")); // as sent; rows strip it
        QCOMPARE(hit.MainTag, QStringLiteral("民生"));
        QCOMPARE(hit.Tag, QStringLiteral("养老,民生"));
        QCOMPARE(hit.SubTitle, QStringLiteral("副"));
        QCOMPARE(hit.CiteTitle, QStringLiteral("引"));
        QCOMPARE(hit.ShortTitle, QStringLiteral("短"));
        QCOMPARE(hit.Intro, QStringLiteral("导语"));
        QCOMPARE(hit.CreateDate, QDateTime(QDate(2026, 12, 11), QTime(16, 41)));
        QCOMPARE(hit.ShowDate, QDateTime(QDate(2026, 12, 11), QTime(16, 42)));
        QCOMPARE(hit.PublishDate, QDateTime(QDate(2026, 12, 11), QTime(0, 0)));
        QCOMPARE(hit.UserName, QStringLiteral("editor"));
        QCOMPARE(hit.Author, QStringLiteral("李明"));
        QCOMPARE(hit.State, 30u);
        QCOMPARE(hit.Sort, std::numeric_limits<quint64>::max()); // "-1" read as the portal's numbers are
        // A null value leaves the string null, not empty.
        QVERIFY(hit.DirectUrl.isNull());
        QCOMPARE(hit.Content, QStringLiteral("<p>正文</p>"));
        QCOMPARE(hit.SiteUrl, QStringLiteral("news.example.cn"));
        QCOMPARE(hit.Source, QStringLiteral("城市日报"));

        // Another object fills only what it carries.
        hit.ParseJson(QJsonObject{{"DirectUrl", "http://news.example.cn/h/special.html"}});
        // The second object fills only DirectUrl, and the id from the first object stays.
        QCOMPARE(hit.DirectUrl, QStringLiteral("http://news.example.cn/h/special.html"));
        QCOMPARE(hit.Id, 20003u);
    }

    void singleRecordAnswer()
    {
        SearchResult hit;
        // "one" has a single entry and is skipped. "zlater" sorts last, so its id 8 replaces 7 and
        // its author is added, while the title from "search" stays.
        QCOMPARE(hit.ParseJsonForOne(json(R"({"result_code":"1","search":{"Id":"7","Title":"旧"},
            "one":{"Title":"只有一项的对象不算"},"zlater":{"Id":"8","Author":"记者"}})")),
                 1);
        QCOMPARE(hit.Id, 8u);
        QCOMPARE(hit.Title, QStringLiteral("旧"));
        QCOMPARE(hit.Author, QStringLiteral("记者"));
        // With no record, the code alone comes back.
        QCOMPARE(SearchResult().ParseJsonForOne(json(R"({"result_code":"-2"})")), -2);
    }

    void listAnswer_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("code");
        QTest::addColumn<QList<quint64>>("ids");
        // Records with id 0 or no id are left out.
        QTest::newRow("id 0 left out")
            << QByteArray(R"({"result_code":"1","search":{"search_list":[{"Id":"5"},{"Id":"0"},{"Title":"无"},{"Id":"6"}]}})")
            << 1 << QList<quint64>{5, 6};
        // A string 0 and a numeric 0 are both dropped, leaving an empty list with code 1.
        QTest::newRow("only id 0: empty")
            << QByteArray(R"({"result_code":"1","search":{"search_list":[{"Id":"0"},{"Id":0}]}})") << 1
            << QList<quint64>{};
        // "c" holds an empty array, so it doesn't replace the list. "b" sorts after "a", so its
        // two hits win.
        QTest::newRow("the last non-empty array wins")
            << QByteArray(R"({"result_code":"1","a":{"list":[{"Id":"1"}]},"b":{"list":[{"Id":"2"},{"Id":"3"}]},
                 "c":{"list":[]}})")
            << 1 << QList<quint64>{2, 3};
        QTest::newRow("no list, failure code") << QByteArray(R"({"result_code":"-1"})") << -1 << QList<quint64>{};
        // Strings and numbers at either level are skipped, and with no code the result is 0.
        QTest::newRow("other values skipped")
            << QByteArray(R"({"note":"x","count":3,"search":{"total":"2","search_list":[{"Id":"9"}]}})") << 0
            << QList<quint64>{9};
    }
    void listAnswer()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, code);
        QFETCH(QList<quint64>, ids);
        SearchResultCollections list;
        QCOMPARE(list.ParseJson(json(answer)), code);
        QCOMPARE(idsOf(list.ArrayList), ids);
    }

    // MARK: loader

    // The request as it leaves, to the byte: the search host's address with paging and nothing
    // else in the query, the words alone in the form, and the answer stored by site and page.
    void request_data()
    {
        QTest::addColumn<quint64>("siteId");
        QTest::addColumn<qint64>("pageIndex");
        QTest::addColumn<qint64>("pageSize");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QString>("cacheName");
        // The cache name joins site, page and size, each followed by an underscore. The words
        // never appear in it.
        QTest::newRow("site 1, page 2 of 20") << quint64(1) << qint64(2) << qint64(20)
                                              << QByteArray("/default.php?client=iphone&mod=search&ps=20&p=2")
                                              << "GetList_1_2_20_";
        // A page below 1 becomes 1 and a size below 1 becomes 20. Both the address and the cache
        // name use the corrected values.
        QTest::newRow("page 0, size 0") << quint64(1) << qint64(0) << qint64(0)
                                        << QByteArray("/default.php?client=iphone&mod=search&ps=20&p=1")
                                        << "GetList_1_1_20_";
        // Negative values fall back the same way, and site 9 shows in the cache name.
        QTest::newRow("negative page and size") << quint64(9) << qint64(-3) << qint64(-1)
                                                << QByteArray("/default.php?client=iphone&mod=search&ps=20&p=1")
                                                << "GetList_9_1_20_";
        // A positive size other than 20 is kept as given.
        QTest::newRow("other size") << quint64(1) << qint64(3) << qint64(5)
                                    << QByteArray("/default.php?client=iphone&mod=search&ps=5&p=3") << "GetList_1_3_5_";
    }
    void request()
    {
        QFETCH(quint64, siteId);
        QFETCH(qint64, pageIndex);
        QFETCH(qint64, pageSize);
        QFETCH(QByteArray, target);
        QFETCH(QString, cacheName);
        // The hit with id 0 in the middle is dropped, so the page gets 11 and 12.
        m_portal->replyJson("search", QString(), answerOf({{11}, {0}, {12}}));
        SearchRecorder page;
        page.cacheName = cacheName;
        auto loader = std::make_shared<SearchResultData>();
        loader->delegate.reset(&page);

        // A return of 0 means the request went out. The last argument, false, skips any stored
        // page.
        QCOMPARE(loader->GetList(searchSite(base(), siteId), QStringLiteral("城市"), pageIndex, pageSize, false), 0);
        const auto sent = waitForSearch();
        QVERIFY(sent);
        QCOMPARE(sent->method, QByteArray("POST"));
        QCOMPARE(sent->target, target);
        QCOMPARE(sent->contentType, QByteArray("application/x-www-form-urlencoded"));
        // The words are sent as UTF-8, percent-encoded, under search_key and nothing else.
        QCOMPARE(sent->body, QByteArray("search_key=%E5%9F%8E%E5%B8%82"));
        QCOMPARE(sent->formNames(), QStringList{"search_key"});

        QVERIFY(PageTestKit::waitFor([&] { return page.lists.size() == 1; }));
        QCOMPARE(idsOf(page.lists.first()->ArrayList), (QList<quint64>{11, 12}));
        QCOMPARE(page.storedWhenAnswered, QList<bool>{false}); // handed on first, then stored
        QVERIFY(FileCache::HasCached("search_result", cacheName));
        // Exactly one file is stored, named by site, page and size.
        QCOMPARE(QDir(FileCache::GetFileDir("search_result")).entryList(QDir::Files), QStringList{cacheName});
        QVERIFY(page.failures.isEmpty());
    }

    void codes_data()
    {
        QTest::addColumn<Spoil>("spoil");
        QTest::addColumn<int>("code");
        // A missing site is checked first, so it gives -1 even when the words are missing too.
        QTest::newRow("no site") << Spoil([](SitePtr &site, QString &) { site.reset(); }) << -1;
        QTest::newRow("no site and no words") << Spoil([](SitePtr &site, QString &words) {
            site.reset();
            words.clear();
        }) << -1;
        // A missing or empty search host gives -2, and so do missing or empty words.
        QTest::newRow("no search host") << Spoil([](SitePtr &site, QString &) { site->SiteSearchHost = QString(); })
                                        << -2;
        QTest::newRow("empty search host") << Spoil([](SitePtr &site, QString &) { site->SiteSearchHost = ""; }) << -2;
        QTest::newRow("no words") << Spoil([](SitePtr &, QString &words) { words = QString(); }) << -2;
        QTest::newRow("empty words") << Spoil([](SitePtr &, QString &words) { words = ""; }) << -2;
        // Clearing the site address still lets the search go out, since the request goes to the
        // search host.
        QTest::newRow("no site address is no matter")
            << Spoil([](SitePtr &site, QString &) { site->SiteUrl.clear(); }) << 0;
        // A single blank counts as words and is sent.
        QTest::newRow("a blank is words") << Spoil([](SitePtr &, QString &words) { words = " "; }) << 0;
    }
    void codes()
    {
        QFETCH(Spoil, spoil);
        QFETCH(int, code);
        m_portal->replyJson("search", QString(), answerOf({{11}}));
        SitePtr site = searchSite(base());
        QString words = QStringLiteral("城市");
        spoil(site, words);
        SearchRecorder page;
        auto loader = std::make_shared<SearchResultData>();
        loader->delegate.reset(&page);
        // Use-cache is on, but nothing is stored, so a search with valid input must still go out.
        QCOMPARE(loader->GetList(site, words, 1, 20, true), code);
        if (code == 0) {
            QVERIFY(waitForSearch());
            QVERIFY(PageTestKit::waitFor([&] { return page.lists.size() == 1; }));
            return;
        }
        // After a short wait, no search has been sent and neither callback has run. Refused input
        // is reported only by the return code.
        QTest::qWait(100);
        QCOMPARE(searches(), 0);
        QVERIFY(page.lists.isEmpty() && page.failures.isEmpty());
    }

    // With use-cache set, a stored page answers at once and nothing is sent; without it the
    // search host is asked even when the page is stored.
    void cachedAnswer()
    {
        // Stores a page under site 1, page 1, size 20. The name ignores the words, so this page
        // answers any words asked at that page and size.
        QVERIFY(FileCache::SetWithNSDictionary("search_result", "GetList_1_1_20_", json(answerOf({{31}, {32}}))));
        m_portal->replyJson("search", QString(), answerOf({{41}}));
        SearchRecorder page;
        auto loader = std::make_shared<SearchResultData>();
        loader->delegate.reset(&page);

        QCOMPARE(loader->GetList(searchSite(base()), QStringLiteral("别的词"), 1, 20, true), 0);
        QCOMPARE(page.lists.size(), 1); // before the call returned
        QCOMPARE(idsOf(page.lists.first()->ArrayList), (QList<quint64>{31, 32}));

        // Without use-cache the same call asks the host and hands over its answer, even though the
        // page is stored.
        QCOMPARE(loader->GetList(searchSite(base()), QStringLiteral("别的词"), 1, 20, false), 0);
        QVERIFY(PageTestKit::waitFor([&] { return page.lists.size() == 2; }));
        QCOMPARE(idsOf(page.lists.last()->ArrayList), QList<quint64>{41});
        // Only the second call reached the stub.
        QCOMPARE(searches(), 1);

        // Removing the cache folder drops the stored page.
        loader->RemoveCacheDir();
        QVERIFY(!FileCache::HasCached("search_result", "GetList_1_1_20_"));
    }

    // A failed search is logged and told as a failure; nothing is answered or stored.
    void failure_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::newRow("server error") << true;
        QTest::newRow("nobody listening") << false;
    }
    void failure()
    {
        QFETCH(bool, reachable);
        // A 500 status with a JSON body still counts as a failure.
        m_portal->reply("search", QString(), ScriptedReply{500, "text/html", "{}", 0, false});
        // For the unreachable case, the host points at a port no one is listening on.
        const QString host =
            reachable ? base() : QStringLiteral("http://127.0.0.1:%1").arg(PortalStub::unusedPort());
        SearchRecorder page;
        auto loader = std::make_shared<SearchResultData>();
        loader->delegate.reset(&page);
        Log::Capture log;
        QCOMPARE(loader->GetList(searchSite(host), QStringLiteral("城市"), 1, 20, false), 0);
        QVERIFY(PageTestKit::waitFor([&] { return page.failures.size() == 1; }));
        // The failure arrives with a null loader pointer.
        QCOMPARE(page.failures.first(), nullptr);
        QVERIFY(page.lists.isEmpty());
        // The captured log must hold an error line.
        QVERIFY(log.contains(QStringLiteral("Error: ")));
        // A failed search leaves no stored page behind.
        QVERIFY(!FileCache::HasCached("search_result", "GetList_1_1_20_"));
    }

    // The loader lives until its answer is handed on; a page that has gone hears nothing.
    void loaderAndPageLifetimes()
    {
        // The answer is delayed, so the loader below goes out of scope well before the answer
        // arrives.
        m_portal->reply("search", QString(), ScriptedReply{200, "text/html", answerOf({{11}}), 100, false});
        SearchRecorder page;
        {
            auto loader = std::make_shared<SearchResultData>();
            loader->delegate.reset(&page);
            QCOMPARE(loader->GetList(searchSite(base()), QStringLiteral("城市"), 1, 20, false), 0);
        }
        // The answer still reaches the page after the test's own reference to the loader is gone.
        QVERIFY(PageTestKit::waitFor([&] { return page.lists.size() == 1; }));

        auto gone = std::make_unique<SearchRecorder>();
        auto loader = std::make_shared<SearchResultData>();
        loader->delegate.reset(gone.get());
        QCOMPARE(loader->GetList(searchSite(base()), QStringLiteral("城市"), 2, 20, false), 0);
        // The recorder is destroyed before its answer arrives. The answer must still be stored for
        // page 2 without reaching the destroyed recorder.
        gone.reset();
        QVERIFY(waitForSearch(2));
        QVERIFY(PageTestKit::waitFor([] { return FileCache::HasCached("search_result", "GetList_1_2_20_"); }));
    }

    // Whatever the words, they travel only in the form, form-encoded, and read back unchanged;
    // the address and the cache name stay as they are.
    void awkwardWords_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QByteArray>("body"); // empty: checked against the encoder
        QTest::newRow("ampersand") << "a&b" << QByteArray("search_key=a%26b");
        QTest::newRow("equals") << "a=b" << QByteArray("search_key=a%3Db");
        QTest::newRow("percent") << "100%" << QByteArray("search_key=100%25");
        QTest::newRow("slash") << "../../etc" << QByteArray("search_key=..%2F..%2Fetc");
        // Text that looks like more query parameters stays inside the one form value and leaves
        // the address alone.
        QTest::newRow("query look-alike") << "x&p=9&ps=1&mod=user" << QByteArray("search_key=x%26p%3D9%26ps%3D1%26mod%3Duser");
        QTest::newRow("emoji") << QStringLiteral("雪😀") << QByteArray("search_key=%E9%9B%AA%F0%9F%98%80");
        QTest::newRow("blank and plus") << " a+b " << QByteArray("search_key=%20a%2Bb%20");
        // This value is too long to write out, so only the decoded value is compared.
        QTest::newRow("10000 characters") << QString(10000, QChar(u'搜')) << QByteArray();
    }
    void awkwardWords()
    {
        QFETCH(QString, words);
        QFETCH(QByteArray, body);
        m_portal->replyJson("search", QString(), answerOf({{11}}));
        SearchRecorder page;
        auto loader = std::make_shared<SearchResultData>();
        loader->delegate.reset(&page);
        QCOMPARE(loader->GetList(searchSite(base()), words, 1, 20, false), 0);
        const auto sent = waitForSearch();
        QVERIFY(sent);
        QCOMPARE(sent->target, QByteArray("/default.php?client=iphone&mod=search&ps=20&p=1"));
        QCOMPARE(sent->formValue("search_key"), words);
        // The form carries only the one field.
        QCOMPARE(sent->form.size(), 1);
        if (!body.isEmpty())
            QCOMPARE(sent->body, body);
        QVERIFY(PageTestKit::waitFor([&] { return page.lists.size() == 1; }));
        // The cache name stays the same whatever the words.
        QCOMPARE(QDir(FileCache::GetFileDir("search_result")).entryList(QDir::Files), QStringList{"GetList_1_1_20_"});
    }

    // MARK: search page

    void searchPage_data() { PageDriver::addScreenRows(); }
    void searchPage()
    {
        QFETCH(ScreenClass, screen);
        QVERIFY(openInput(screen));
        const double W = screen.points.width();
        const double bar = Screen::titleBarHeight();
        QCOMPARE(m_driver->find<Label>("labelOfTitle")->text(), QStringLiteral("搜索"));

        auto *field = m_driver->find<QLineEdit>("textSearchKey");
        // The field is inset 10 on each side and sits 40 below the title bar. On a 320-wide screen
        // it would be 300 wide.
        QCOMPARE(frame(field), QRectF(10, bar + 40, W - 20, 40));
        QCOMPARE(field->placeholderText(), QStringLiteral(" 输入查询关键字"));
        QCOMPARE(field->font().family(), Fonts::familyFor("HelveticaNeue-Bold"));
        QVERIFY(field->font().bold());
        QCOMPARE(field->font().pixelSize(), 19);
        QVERIFY(field->styleSheet().contains(QStringLiteral("color: #666666")));

        auto *submit = m_driver->find<Button>("btnSubmit");
        // The button sits 100 below the title bar, leaving a gap of 20 under the 40-high field.
        QCOMPARE(frame(submit), QRectF(10, bar + 100, W - 20, 40));
        QCOMPARE(submit->title(), QStringLiteral("提交"));
        QCOMPARE(submit->titleColor(), QColor(Qt::white));
        QCOMPARE(submit->backgroundColor(), QColor(0x598ED2));
        QCOMPARE(submit->font().family(), Fonts::familyFor("Arial"));
        QCOMPARE(submit->font().pixelSize(), 19);
        QVERIFY(!submit->adjustsImageWhenHighlighted());

        // Editing: the clear button shows; a tap on the page ends it.
        QVERIFY(!field->isClearButtonEnabled());
        // Typing focuses the field and turns on its clear button. A tap elsewhere on the page
        // clears both and keeps the text.
        QVERIFY(m_driver->type(field, QStringLiteral("供暖")));
        QVERIFY(field->hasFocus() && field->isClearButtonEnabled());
        QVERIFY(m_driver->tap(m_input));
        QVERIFY(!field->hasFocus() && !field->isClearButtonEnabled());
        QCOMPARE(field->text(), QStringLiteral("供暖"));

        QVERIFY(m_driver->tap("btnOfBack"));
        // Back returns to the blank root the page was pushed over.
        QVERIFY(m_driver->waitForTopPage("RootPage"));
    }

    // Nothing typed: the alert, and no result page.
    void emptyWordsAlert()
    {
        QVERIFY(openInput());
        // Submitting with nothing typed raises an alert instead of opening a page.
        QVERIFY(m_driver->tap("btnSubmit"));
        AlertView *alert = m_driver->alert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QString());
        QCOMPARE(alert->message(), QStringLiteral("请输入查询关键字"));
        QCOMPARE(alert->buttonTitles(), QStringList{"关闭"});
        QVERIFY(m_driver->pressAlertButton(QStringLiteral("关闭")));
        // Closing the alert leaves the search page on top, with nothing pushed.
        QCOMPARE(m_driver->stack(), (QStringList{"RootPage", "SearchInputGen"}));
        // The key stays null, not empty, because it was never set.
        QVERIFY(m_app->currentSearchKey.isNull());
        // The short wait gives any stray request time to arrive before the count.
        QTest::qWait(50);
        QCOMPARE(searches(), 0);
    }

    // The words as typed, blanks included, go through the application delegate to a new result
    // page; back on the search page they are still there.
    void submitSearches_data()
    {
        QTest::addColumn<QString>("words");
        QTest::newRow("words") << QStringLiteral("城市");
        QTest::newRow("a blank") << QStringLiteral(" ");
        // Blanks are kept as typed, not trimmed.
        QTest::newRow("blanks around") << QStringLiteral(" 供暖 ");
    }
    void submitSearches()
    {
        QFETCH(QString, words);
        m_portal->replyJson("search", QString(), answerOf({{11}, {12}}));
        QVERIFY(openInput());
        QVERIFY(search(words));
        // The application delegate holds the words exactly as typed.
        QCOMPARE(m_app->currentSearchKey, words);
        const auto sent = waitForSearch();
        QVERIFY(sent);
        QCOMPARE(sent->formValue("search_key"), words);
        // A fresh search asks for page 1 at size 20.
        QCOMPARE(sent->queryValue("p"), QStringLiteral("1"));
        QCOMPARE(sent->queryValue("ps"), QStringLiteral("20"));
        QVERIFY(m_driver->waitFor([this] { return listed(2); }));
        QCOMPARE(m_driver->find<Label>("labelOfTitle")->text(), QStringLiteral("搜索结果"));

        QVERIFY(m_driver->tap("btnOfBack"));
        QVERIFY(m_driver->waitForTopPage("SearchInputGen"));
        // The search page keeps its text after the result page is popped.
        QCOMPARE(m_driver->find<QLineEdit>("textSearchKey")->text(), words);
        // Each submit makes a new result page.
        QVERIFY(search(QString()));
        QVERIFY(waitForSearch(2));
        // The earlier result page was popped, so the stack holds only the new one.
        QCOMPARE(m_driver->stack(), (QStringList{"RootPage", "SearchInputGen", "SearchResultListGen"}));
    }

    // MARK: result page

    void resultRows_data() { PageDriver::addScreenRows(); }
    void resultRows()
    {
        QFETCH(ScreenClass, screen);
        // The answer is delayed, so the page can be checked under its cover first.
        m_portal->reply("search", QString(),
                        ScriptedReply{200, "text/html",
                                      answerOf({{20003, 1, QStringLiteral("<b>全市</b>新增养老服务床位<br/>两千张")},
                                                {20004, 1, QStringLiteral("市人大常委会举行会议")}}),
                                      300, false});
        QVERIFY(openInput(screen));
        QVERIFY(search(QStringLiteral("市")));
        const double W = screen.points.width();
        const double H = screen.points.height();

        // The cover lies over the whole screen, beneath the title bar and its back button.
        SearchResultListGen *page = results();
        QVERIFY(covered());
        // The picture is half the width, centred. On a 320 by 568 screen it is 160 square at 80,
        // 204, since 568/2 - 320/4 = 204.
        QCOMPARE(frame(page->viewOfLoading), QRectF(0, 0, W, H));
        QCOMPARE(frame(page->viewOfLoading->picture()), QRectF(W / 4, H / 2 - W / 4, W / 2, W / 2));
        // The back button stays above the cover, so it can still be tapped while the search runs.
        QVERIFY(!backButtonCovered());
        // No table exists until the answer comes.
        QVERIFY(!table());

        QVERIFY(m_driver->waitFor([this] { return listed(2); }));
        QCOMPARE(page->pageIndex(), 1);
        QCOMPARE(page->pageSize(), 20);
        // The table fills everything below the content top.
        QCOMPARE(frame(table()), QRectF(0, Screen::contentTop(), W, H - Screen::contentTop()));
        QCOMPARE(table()->palette().color(QPalette::Window), QColor(0xEFEFEF));

        SearchResultListCell *cell = rowAt(0);
        QVERIFY(cell);
        QCOMPARE(cell->reuseIdentifier(), QStringLiteral("Table_View_Cell"));
        // Each row is 100 high, so the second row starts where the first ends.
        QCOMPARE(frame(cell).height(), 100.0);
        QCOMPARE(frame(rowAt(1)).top(), 100.0);
        // The title is shown with its HTML stripped: the bold tags and the line break go, and the
        // text runs on.
        QCOMPARE(cell->labelDocumentNewsTitle->text(), QStringLiteral("全市新增养老服务床位两千张"));
        QCOMPARE(cell->labelShowDate->text(), QStringLiteral("2026-12-11 16:41:00"));
        // The title takes the row's full width less 10 on each side. It sits above the date at 65
        // and the line at 85.
        QCOMPARE(frame(cell->labelDocumentNewsTitle), QRectF(10, 5, W - 20, 50));
        QCOMPARE(cell->labelDocumentNewsTitle->font().family(), Fonts::familyFor("Arial-BoldMT"));
        QVERIFY(cell->labelDocumentNewsTitle->font().bold());
        QCOMPARE(cell->labelDocumentNewsTitle->font().pixelSize(), 17);
        QCOMPARE(cell->labelDocumentNewsTitle->textColor(), QColor(0x111111));
        // Zero lines means the title wraps without limit, breaking between characters.
        QCOMPARE(cell->labelDocumentNewsTitle->numberOfLines(), 0);
        QCOMPARE(cell->labelDocumentNewsTitle->lineBreakMode(), Label::LineBreakMode::CharWrapping);
        QCOMPARE(frame(cell->labelShowDate), QRectF(10, 65, 130, 15));
        QCOMPARE(cell->labelShowDate->font().family(), Fonts::familyFor("ArialMT"));
        QCOMPARE(cell->labelShowDate->font().pixelSize(), 13);
        QCOMPARE(cell->labelShowDate->textColor(), QColor(0x999999));
        QCOMPARE(frame(cell->imageViewLine), QRectF(10, 85, W - 20, 1));
        // The cell's optional views are not created for search rows.
        QVERIFY(!cell->viewOfBack && !cell->imageViewTitlePic1 && !cell->imageViewRecIcon && !cell->imageViewZtIcon);

        // A recent hit shows its age in minutes.
        Clock::setNow(QDateTime(QDate(2026, 12, 11), QTime(17, 6)));
        // The clock now stands 25 minutes after the hit's show time. Reloading rebuilds the rows,
        // so the date label is worked out again from the clock.
        table()->reloadData();
        QCOMPARE(rowAt(0)->labelShowDate->text(), QStringLiteral("25分钟前"));
    }

    // Where a tapped hit leads.
    void hitRoutes_data()
    {
        QTest::addColumn<quint64>("channelType");
        QTest::addColumn<bool>("web");
        QTest::addColumn<QString>("opens"); // the page on top afterwards
        // A web address is followed before the kind is looked at, even for a news document.
        QTest::newRow("web address before news document") << quint64(1) << true << "InnerWebView";
        QTest::newRow("web address of a paper article") << quint64(15) << true << "InnerWebView";
        QTest::newRow("news document") << quint64(1) << false << "DocumentNewsDetailGen";
        // A kind 15 hit with no address opens nothing: the result page stays on top and the log
        // says why.
        QTest::newRow("paper article") << quint64(15) << false << "SearchResultListGen";
        // Kinds other than 1 and 15 with no address do nothing when tapped.
        QTest::newRow("another kind") << quint64(3) << false << "SearchResultListGen";
        QTest::newRow("no kind") << quint64(0) << false << "SearchResultListGen";
    }
    void hitRoutes()
    {
        QFETCH(quint64, channelType);
        QFETCH(bool, web);
        QFETCH(QString, opens);
        const QString address = base() + QStringLiteral("/h/special.html");
        m_portal->replyPath("/h/special.html", ScriptedReply{200, "text/html; charset=utf-8",
                                                             "<html><body>专题</body></html>", 0, false});
        // The answer holds one hit, with an address only in the web rows.
        m_portal->replyJson("search", QString(), answerOf({{20002, channelType, QString(), web ? address : QString()}}));
        QVERIFY(openInput());
        QVERIFY(search(QStringLiteral("地铁")));
        QVERIFY(m_driver->waitFor([this] { return listed(1); }));
        // The log is captured from before the tap, so the message about the missing article page
        // can be counted.
        Log::Capture log;
        QVERIFY(m_driver->tapRow(table(), IndexPath{0, 0}));
        QVERIFY(m_driver->waitForTopPage(opens));
        // Staying leaves the root, the search page and the result page on the stack. Opening
        // something pushes a fourth page.
        QCOMPARE(m_driver->stack().size(), opens == "SearchResultListGen" ? 3 : 4);
        const bool article = channelType == 15 && !web;
        // The message is logged once for a kind 15 hit without an address, and never otherwise.
        QCOMPARE(log.lines().count(QStringLiteral("NewspaperArticleDetailGen is not part of this build")),
                 article ? 1 : 0);
        if (opens == "InnerWebView") {
            auto *page = qobject_cast<InnerWebView *>(m_driver->topPage());
            QVERIFY(page->webUrl.startsWith(address + QLatin1Char('?'))); // the page adds the device id
            // The web page is opened with reference type 1.
            QCOMPARE(page->refType, 1u);
        } else if (opens == "DocumentNewsDetailGen") {
            auto *page = qobject_cast<DocumentNewsDetailGen *>(m_driver->topPage());
            QCOMPARE(page->currentDocumentNewsId, 20002u);
            // The detail page gets only the id, not a record, so it fetches the document itself,
            // as the next check shows.
            QVERIFY(!page->currentSelectedDocumentNews);
            QCOMPARE(m_driver->waitForRequest("document_news", "get_one")->queryValue("document_news_id"),
                     QStringLiteral("20002"));
        }
    }

    // Pull-up appends the next page; past the end nothing is added and the index still grows.
    // Pull-down asks page 1 again under a cover that now lies over the title bar too.
    void paging()
    {
        MainQueue::setTimeScale(0.1); // the cover's time limit stays well above the answers' delay
        // Page 1 holds ids 101 to 120.
        m_portal->replyJson("search", QString(), numberedAnswer(101, 20));
        QVERIFY(openInput(PageDriver::Wide));
        QVERIFY(search(QStringLiteral("市")));
        QVERIFY(m_driver->waitFor([this] { return listed(20); }));
        SearchResultListGen *page = results();

        m_portal->replyJson("search", QString(), numberedAnswer(121, 5));
        // Scrolls to the bottom: the offset is the content height less the table's visible height.
        table()->setContentOffset(QPointF(0, table()->contentSize().height() - frame(table()).height()));
        // An upward drag past the bottom starts a footer refresh, which asks for page 2.
        QVERIFY(m_driver->drag(table(), QPointF(0, -300), 300));
        const auto second = waitForSearch(2);
        QVERIFY(second);
        QCOMPARE(second->queryValue("p"), QStringLiteral("2"));
        QVERIFY(m_driver->waitFor([this] { return listed(25); }));
        // The next page is appended after the current rows: row 19 holds 120, the last hit of page
        // 1, and row 20 holds 121.
        QCOMPARE(page->arraySearchResult().at(19)->Id, 120u);
        QCOMPARE(page->arraySearchResult().at(20)->Id, 121u);
        QVERIFY(m_driver->waitFor([this] { return !table()->isFooterRefreshing(); }));

        m_portal->replyJson("search", QString(), answerOf({}));
        // Starts the footer refresh directly rather than by a drag.
        page->footerRereshing();
        QCOMPARE(waitForSearch(3)->queryValue("p"), QStringLiteral("3"));
        // A false return here means the row count stayed at 25 for the whole wait.
        QVERIFY(!m_driver->waitFor([this] { return rows() != 25; }, 300));
        // The index reaches 3 although nothing was added.
        QCOMPARE(page->pageIndex(), 3);
        QVERIFY(m_driver->waitFor([this] { return !table()->isFooterRefreshing(); }));

        // The answer is delayed, so the cover can be checked while the pull-down is outstanding.
        m_portal->reply("search", QString(), ScriptedReply{200, "text/html", numberedAnswer(201, 3), 400, false});
        table()->setContentOffset(QPointF(0, 0));
        // A downward drag at the top starts a header refresh, which asks for page 1 again.
        QVERIFY(m_driver->drag(table(), QPointF(0, 300), 300));
        const auto first = waitForSearch(4);
        QVERIFY(first);
        QCOMPARE(first->queryValue("p"), QStringLiteral("1"));
        QVERIFY(covered());
        // The cover comes back over the whole page, but the back stays at hand through it.
        QVERIFY(!backButtonCovered());
        QVERIFY(m_driver->waitFor([this] { return listed(3); }));
        QCOMPARE(page->pageIndex(), 1);
        // The rows are replaced, not appended: three rows starting at 201.
        QCOMPARE(page->arraySearchResult().first()->Id, 201u);
        QVERIFY(!backButtonCovered());
        // Pulling down drops no stored page.
        QVERIFY(FileCache::HasCached("search_result", "GetList_1_2_20_"));
    }

    void onlyIdZeroHitsShowAnEmptyTable()
    {
        // Both hits have id 0, so the list comes back empty.
        m_portal->replyJson("search", QString(), answerOf({{0}, {0}}));
        QVERIFY(openInput());
        QVERIFY(search(QStringLiteral("无")));
        QVERIFY(m_driver->waitFor([this] { return listed(0); }));
        // The table is shown with no rows rather than staying hidden.
        QVERIFY(m_driver->isShowing("tableViewOfSearchResult"));
    }

    // A deployment without a search host sends nothing: the cover goes at once, the table shows
    // empty and the log says why.
    void noSearchHost_data()
    {
        QTest::addColumn<bool>("written");
        // "no key" leaves the search host null, and "empty value" sets it to an empty string. Both
        // must behave the same.
        QTest::newRow("no key") << false;
        QTest::newRow("empty value") << true;
    }
    void noSearchHost()
    {
        QFETCH(bool, written);
        QVERIFY(m_env->usePortal(base(), QStringLiteral("1"), written ? QStringLiteral("") : QString()));
        QVERIFY(openInput());
        // The log is captured before the submit, so the reason the search wasn't sent is caught.
        Log::Capture log;
        QVERIFY(search(QStringLiteral("城市")));
        // The cover is gone at once, without waiting for a time limit.
        QVERIFY(!covered());
        // The table is present with zero rows, not absent.
        QCOMPARE(rows(), 0);
        QVERIFY(log.contains(QStringLiteral("Search not sent: the configuration names no search host")));
        QVERIFY(m_driver->waitForIdle());
        // No request of any kind reached the stub.
        QCOMPARE(m_portal->requestCount(), 0);
        QVERIFY(m_driver->tap("btnOfBack"));
        QVERIFY(m_driver->waitForTopPage("SearchInputGen"));
    }

    // A search host that fails or never answers does not keep the page under its cover.
    void unansweredSearch_data()
    {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<bool>("reachable");
        QTest::newRow("server error") << ScriptedReply{500, "text/html", "{}", 0, false} << true;
        QTest::newRow("not JSON") << ScriptedReply{200, "text/html", "<html>维护中</html>", 0, false} << true;
        // With the host unreachable, this row's reply script is never used.
        QTest::newRow("nobody listening") << ScriptedReply{} << false;
        // In this row the stub never replies, so the page's own time limit must lift the cover.
        QTest::newRow("never answers") << ScriptedReply{200, "text/html", {}, 0, true} << true;
    }
    void unansweredSearch()
    {
        QFETCH(ScriptedReply, reply);
        QFETCH(bool, reachable);
        m_portal->reply("search", QString(), reply);
        if (!reachable)
            QVERIFY(m_env->usePortal(base(), QStringLiteral("1"),
                                     QStringLiteral("http://127.0.0.1:%1").arg(PortalStub::unusedPort())));
        QVERIFY(openInput());
        QVERIFY(search(QStringLiteral("城市")));
        // In every row the cover must lift, and the page must hold no hits.
        QVERIFY(m_driver->waitFor([this] { return !covered(); }));
        QVERIFY(results()->arraySearchResult().isEmpty());
        QVERIFY(m_driver->tap("btnOfBack"));
        QVERIFY(m_driver->waitForTopPage("SearchInputGen"));
    }

    // MARK: sample portal

    void samplePortalAnswers_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("ps");
        QTest::addColumn<QString>("p");
        QTest::addColumn<int>("count");
        QTest::newRow("common word, page 1") << "市" << "20" << "1" << 20;
        // -1 stands for "some hits", without checking how many.
        QTest::newRow("common word, page 2") << "市" << "20" << "2" << -1; // the rest
        QTest::newRow("past the end") << "市" << "20" << "9" << 0;
        // The largest 64-bit page number gives no hits but still a valid answer.
        QTest::newRow("huge page") << "市" << "20" << "9223372036854775807" << 0;
        // With the largest 64-bit size every hit fits on page 1, so page 2 is empty.
        QTest::newRow("huge size") << "市" << "9223372036854775807" << "2" << 0;
        // A size of 0 is read as 20.
        QTest::newRow("size 0 is 20") << "市" << "0" << "1" << 20;
        // The words match the title once its tags are stripped.
        QTest::newRow("tags in titles do not count") << "图集：初雪" << "20" << "1" << 1;
        // Tag names are not searched, so "<b>" matches nothing.
        QTest::newRow("tag names are not words") << "<b>" << "20" << "1" << 0;
        QTest::newRow("letters in any case") << "5g" << "20" << "1" << 1;
        QTest::newRow("a blank") << " " << "20" << "1" << -1;
        QTest::newRow("no match") << "火星" << "20" << "1" << 0;
        // Empty words and a missing field both give no hits, with code 1.
        QTest::newRow("no words") << "" << "20" << "1" << 0;
        QTest::newRow("no field") << QString() << "20" << "1" << 0;
    }
    void samplePortalAnswers()
    {
        QFETCH(QString, words);
        QFETCH(QString, ps);
        QFETCH(QString, p);
        QFETCH(int, count);
        SamplePortal portal(PortalStub::fixturesDir(), QStringLiteral("http://127.0.0.1:8080"));
        // The sample portal answers in process, without a network.
        const HttpServerResponse response = portal.handle(searchRequest(words, ps, p));
        QCOMPARE(response.status, 200);
        QCOMPARE(response.contentType, QByteArray("text/html; charset=utf-8"));
        SearchResultCollections list;
        // Every answer must parse with code 1, even one with no hits.
        QCOMPARE(list.ParseJson(json(response.body)), 1);
        if (count >= 0)
            QCOMPARE(list.ArrayList.size(), count);
        else
            QVERIFY(!list.ArrayList.isEmpty());
        for (const SearchResultPtr &hit : list.ArrayList)
            QVERIFY(Format::filterHTML(hit->Title).contains(words, Qt::CaseInsensitive));
        // Page 2 must not repeat any hit from page 1.
        if (p == "2") {
            const HttpServerResponse first = portal.handle(searchRequest(words, ps, QStringLiteral("1")));
            SearchResultCollections firstPage;
            firstPage.ParseJson(json(first.body));
            for (const SearchResultPtr &hit : list.ArrayList)
                QVERIFY(!idsOf(firstPage.ArrayList).contains(hit->Id));
        }
    }

    // MARK: screenshots

    void screenshots_data() { PageDriver::addScreenRows(); }
    void screenshots()
    {
        QFETCH(ScreenClass, screen);
        const QString size = screen.size();
        // The sample portal's hits for the words, as the stub's answer.
        SamplePortal sample(PortalStub::fixturesDir(), base());
        // The stub serves the sample portal's own answer for these words, so the screenshot shows
        // realistic hits.
        m_portal->replyJson("search", QString(), sample.handle(searchRequest(QStringLiteral("城市"))).body);

        QVERIFY(openInput(screen));
        QVERIFY(m_driver->type("textSearchKey", QStringLiteral("城市")));
        QVERIFY(m_driver->waitForIdle());
        // The screenshot is taken with the field and the button in view.
        QVERIFY(PageTestKit::screenshotShowing(*m_driver, "search-input-" + size, {"textSearchKey", "btnSubmit"}));

        // The tap ends editing before the submit.
        QVERIFY(m_driver->tap(m_input));
        QVERIFY(search(QString()));
        // The result screenshot waits for more than three rows and no cover.
        QVERIFY(m_driver->waitFor([this] { return rows() > 3 && !covered(); }));
        QVERIFY(m_driver->waitForIdle(200));
        QVERIFY(PageTestKit::screenshotShowing(*m_driver, "search-results-" + size, {"tableViewOfSearchResult"}));
    }
};

// Unlike the other two tests, this one shows widgets, so it needs a full application.
QTEST_MAIN(TestSearch)
#include "tst_search.moc"
