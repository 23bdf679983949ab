// The four printed-newspaper loaders against the portal stub: every request byte for byte, the
// cache names and folders, cached answers, the uncached bought check, failures and missing
// inputs.
#include "FileCache.h"
#include "Folders.h"
#include "LoaderRows.h"
#include "NewspaperArticleData.h"
#include "NewspaperArticlePicData.h"
#include "NewspaperData.h"
#include "NewspaperPageData.h"

#include <QDir>
#include <QTest>
#include <functional>
#include <limits>

namespace {

// One answer every record and list class can read: a record object, and a list of one record
// with an id and one without.
const QByteArray kAnswer = R"({"result_code":"1",
  "record":{"NewspaperId":"301","NewspaperTitle":"城市日报","NewspaperArticleId":"30101"},
  "list":{"items":[{"NewspaperPageId":"4","NewspaperArticleId":"5","NewspaperArticlePicId":"6"},
                   {"NewspaperPageId":"0","NewspaperArticleId":"0","NewspaperArticlePicId":"0"}]}})";
// Differs from kAnswer in result code (2 against 1) and in list size (two records with ids, so two
// kept against one), so checkLater can tell whether the later answer reached the reader rather
// than the first one.
const QByteArray kLaterAnswer = R"({"result_code":"2","list":{"items":[
  {"NewspaperPageId":"4","NewspaperArticleId":"5","NewspaperArticlePicId":"6"},
  {"NewspaperPageId":"8","NewspaperArticleId":"9","NewspaperArticlePicId":"10"}]}})";

// A page that listens to all four loaders.
class Reader : public NewspaperDataDelegate,
               public NewspaperPageDataDelegate,
               public NewspaperArticleDataDelegate,
               public NewspaperArticlePicDataDelegate
{
public:
    // Callback names in arrival order; the tests wait on its size to know that an answer has been
    // delivered, e.g. QTRY_COMPARE(calls.size(), 2) after the second request.
    QStringList calls;
    // Result code of the last single-record callback; the list callbacks leave it alone.
    qint64 code = 0;
    // -1 until a list callback arrives, so checkFirst and checkLater can tell a list operation
    // (size 0 or more) from a single-record one.
    qsizetype listSize = -1;
    // Compared with Loaders::expectBack by pointer, so it must be the very object the row passed
    // in.
    std::shared_ptr<void> handedBack; // the issue, page or article the answer names
    // Held as void so one field serves every record type; tests cast it back with
    // static_pointer_cast to the type they expect.
    std::shared_ptr<void> record;     // the record a single answer was parsed into
    // Set only by ReturnNewResult, which hands back the date text it was asked for.
    QString publishDate;
    // Loader pointers as reported, compared against Loaders::loaderOf(mod) to check that the right
    // loader failed.
    QList<const BaseData *> failures;

    // Shared by the four list callbacks: records which callback ran, how many records survived
    // parsing and the object the answer names.
    void list(const char *name, qsizetype size, std::shared_ptr<void> back)
    {
        calls.append(QLatin1String(name));
        listSize = size;
        handedBack = std::move(back);
    }
    // Shared by the three single-record callbacks: records which callback ran, its result code and
    // the parsed record.
    void one(const char *name, qint64 c, std::shared_ptr<void> r)
    {
        calls.append(QLatin1String(name));
        code = c;
        record = std::move(r);
    }

    // The int code is widened to qint64 so all single-record callbacks store codes the same way.
    void ReturnNewResult(const NewspaperPtr &newspaper, int c, const QString &date) override
    {
        one("ReturnNewResult", c, newspaper);
        // Set after one() so the date belongs to the same call that was just logged.
        publishDate = date;
    }
    void ReturnNewspaperPageCollectionsOfNewspaper(const NewspaperPageCollectionsPtr &l,
                                                   const NewspaperPtr &newspaper) override
    {
        list("ReturnNewspaperPageCollectionsOfNewspaper", l->ArrayList.size(), newspaper);
    }
    void ReturnNewspaperArticleCollectionsOfNewspaperPage(const NewspaperArticleCollectionsPtr &l,
                                                          const NewspaperPagePtr &page) override
    {
        list("ReturnNewspaperArticleCollectionsOfNewspaperPage", l->ArrayList.size(), page);
    }
    void ReturnNewspaperArticleCollectionsOfNewspaper(const NewspaperArticleCollectionsPtr &l,
                                                      const NewspaperPtr &newspaper) override
    {
        list("ReturnNewspaperArticleCollectionsOfNewspaper", l->ArrayList.size(), newspaper);
    }
    void ReturnNewspaperArticleOfGetOne(qint64 c, const NewspaperArticlePtr &article) override
    {
        one("ReturnNewspaperArticleOfGetOne", c, article);
    }
    void ReturnNewspaperArticleCheckIsBought(qint64 c, const NewspaperArticlePtr &article) override
    {
        one("ReturnNewspaperArticleCheckIsBought", c, article);
    }
    void ReturnNewspaperArticlePicCollectionsOfNewspaperArticle(const NewspaperArticlePicCollectionsPtr &l,
                                                                const NewspaperArticlePtr &article) override
    {
        list("ReturnNewspaperArticlePicCollectionsOfNewspaperArticle", l->ArrayList.size(), article);
    }
    // Adds nothing to calls, so a failed request leaves calls empty, which
    // failuresReachRequestFailed checks.
    void RequestFailed(const BaseData *loader) override { failures.append(loader); }
};

// The loaders of one test, all answering one reader, with the site and user they use.
struct Loaders : LoaderRows::SiteAndReader
{
    // Stays null unless a row sets it; a null value skips the handed-back comparison in
    // checkFirst.
    std::shared_ptr<void> expectBack;
    std::shared_ptr<NewspaperData> issues = std::make_shared<NewspaperData>();
    std::shared_ptr<NewspaperPageData> pages = std::make_shared<NewspaperPageData>();
    std::shared_ptr<NewspaperArticleData> articles = std::make_shared<NewspaperArticleData>();
    std::shared_ptr<NewspaperArticlePicData> pictures = std::make_shared<NewspaperArticlePicData>();

    // Site id 3 is what every expected query (site_id=3) and cache name (_3_) in the tables is
    // built from.
    Loaders(const QString &siteUrl, Reader *reader)
        : SiteAndReader(3, siteUrl, 42)
    {
        // All four loaders report to the same reader, so calls holds every answer of a test in one
        // order.
        issues->delegate.reset(reader);
        pages->delegate.reset(reader);
        articles->delegate.reset(reader);
        pictures->delegate.reset(reader);
    }

    // Maps a portal mod name to the loader that sends it, for checking which loader RequestFailed
    // named.
    const BaseData *loaderOf(const QString &mod) const
    {
        if (mod == QLatin1String("newspaper"))
            return issues.get();
        if (mod == QLatin1String("newspaper_page"))
            return pages.get();
        if (mod == QLatin1String("newspaper_article"))
            return articles.get();
        // Any other name, "newspaper_article_pic" included, falls through to the picture loader.
        return pictures.get();
    }
};

// An operation as the tables call it: with the loaders and the use-cache flag. Operations
// that return nothing give kVoid; the bought check gives its yes or no as 1 or 0.
using Call = std::function<int(Loaders &, bool useCache)>;
// The lowest int, a value no real return code of these calls takes; it marks operations that
// return nothing.
inline constexpr int kVoid = std::numeric_limits<int>::min();

// Builders for the inputs of the calls: each hands withId the id member of its record type, so one
// helper serves issues, pages, articles and channels.
NewspaperPtr issue(quint64 id)
{
    return LoaderRows::withId(&Newspaper::NewspaperId, id);
}
NewspaperPagePtr page(quint64 id)
{
    return LoaderRows::withId(&NewspaperPage::NewspaperPageId, id);
}
NewspaperArticlePtr article(quint64 id)
{
    return LoaderRows::withId(&NewspaperArticle::NewspaperArticleId, id);
}
ChannelPtr channel(quint64 id)
{
    return LoaderRows::withId(&Channel::ChannelId, id);
}

}

// Registers the std::function type with Qt's metatype system, so addColumn<Call> and QFETCH can
// store and fetch it.
Q_DECLARE_METATYPE(Call)

class TestPaperLoaders : public LoaderRows::LoaderTestCase<Reader, Loaders>
{
    Q_OBJECT

private slots:
    // Qt runs init and cleanup around every test function and every data row, so each row gets
    // fresh loaders and a fresh reader.
    void init() { startLoaders(); }
    void cleanup() { endLoaders(); }

    // One row per loader operation, holding the full request it must send, where its answer is
    // cached and which callback must hear it.
    void operations_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<bool>("deviceFields");
        QTest::addColumn<QStringList>("fields"); // after the device fields, in order
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("cacheName");  // empty: never cached
        // Name of the Reader callback that must appear in calls once the answer is parsed.
        QTest::addColumn<QString>("callback");

        // Every target starts with this; mod, f and the query fields of the row follow.
        const QByteArray base = "/default.php?client=iphone&mod=";
        QTest::newRow("issue of a date")
            << Call([](Loaders &s, bool c) {
                   // The cache name joins site 3, channel 15 and the date, and ends with an
                   // underscore.
                   s.issues->GetNew(s.site, channel(15), "2026-12-12", c);
                   return kVoid;
               })
            << QByteArray("POST") << base + "newspaper&f=new&site_id=3&channel_id=15&publish_date=2026-12-12" << true
            << QStringList{"SiteId=3", "ChannelId=15"} << "newspaper" << "GetNew_3_15_2026-12-12_"
            << "ReturnNewResult";
        QTest::newRow("issue without a date")
            << Call([](Loaders &s, bool c) {
                   // An empty date drops publish_date from the query, and the cache name is
                   // "GetNew_3_15_" with nothing between the last two underscores.
                   s.issues->GetNew(s.site, channel(15), "", c);
                   return kVoid;
               })
            << QByteArray("POST") << base + "newspaper&f=new&site_id=3&channel_id=15" << true
            << QStringList{"SiteId=3", "ChannelId=15"} << "newspaper" << "GetNew_3_15_" << "ReturnNewResult";
        QTest::newRow("issue without a channel asks channel 0")
            << Call([](Loaders &s, bool c) {
                   // A null channel is sent and cached as channel 0 instead of the call being
                   // refused.
                   s.issues->GetNew(s.site, nullptr, "2026-12-12", c);
                   return kVoid;
               })
            << QByteArray("POST") << base + "newspaper&f=new&site_id=3&channel_id=0&publish_date=2026-12-12" << true
            << QStringList{"SiteId=3", "ChannelId=0"} << "newspaper" << "GetNew_3_0_2026-12-12_"
            << "ReturnNewResult";
        QTest::newRow("pages of an issue")
            << Call([](Loaders &s, bool c) {
                   auto n = issue(301);
                   // Kept so checkFirst can confirm that the answer hands back this very issue.
                   s.expectBack = n;
                   s.pages->GetListOfNewspaper(s.site, 1, 20, n, c);
                   return kVoid;
               })
            << QByteArray("POST") << base + "newspaper_page&f=list_of_newspaper&site_id=3&newspaper_id=301&p=1&ps=20"
            << true << QStringList() << "newspaper_page" << "GetListOfNewspaper_3_301_1_20"
            << "ReturnNewspaperPageCollectionsOfNewspaper";
        QTest::newRow("pages of an issue, page 0 as given and size 20 by default")
            << Call([](Loaders &s, bool c) {
                   // Page 0 is sent as given, while size 0 becomes the default of 20 in both the
                   // query and the cache name.
                   s.pages->GetListOfNewspaper(s.site, 0, 0, issue(301), c);
                   return kVoid;
               })
            << QByteArray("POST") << base + "newspaper_page&f=list_of_newspaper&site_id=3&newspaper_id=301&p=0&ps=20"
            << true << QStringList() << "newspaper_page" << "GetListOfNewspaper_3_301_0_20"
            << "ReturnNewspaperPageCollectionsOfNewspaper";
        QTest::newRow("articles of a page")
            << Call([](Loaders &s, bool c) {
                   auto p = page(3011);
                   s.expectBack = p;
                   // The form for this list holds only the device fields, so the field list of the
                   // row is empty.
                   s.articles->GetListOfNewspaperPage(s.site, 1, 50, p, c);
                   return kVoid;
               })
            << QByteArray("POST") << base + "newspaper_article&f=list&site_id=3&newspaper_page_id=3011&p=1&ps=50"
            << true << QStringList() << "newspaper_article" << "GetListOfNewspaperPage_3_3011_1_50"
            << "ReturnNewspaperArticleCollectionsOfNewspaperPage";
        QTest::newRow("articles of a page, negative page and size")
            << Call([](Loaders &s, bool c) {
                   // Page -1 appears as 18446744073709551615, which is 2^64−1, the same bits read
                   // as an unsigned 64-bit number; size -5 becomes 20 as size 0 does.
                   s.articles->GetListOfNewspaperPage(s.site, -1, -5, page(3011), c);
                   return kVoid;
               })
            << QByteArray("POST")
            << base + "newspaper_article&f=list&site_id=3&newspaper_page_id=3011&p=18446744073709551615&ps=20" << true
            << QStringList() << "newspaper_article" << "GetListOfNewspaperPage_3_3011_18446744073709551615_20"
            << "ReturnNewspaperArticleCollectionsOfNewspaperPage";
        // GET rows send no form, so deviceFields is false and the field list is empty.
        QTest::newRow("articles of an issue, a plain GET")
            << Call([](Loaders &s, bool c) {
                   auto n = issue(301);
                   s.expectBack = n;
                   s.articles->GetListOfNewspaper(s.site, 1, 100, n, c);
                   return kVoid;
               })
            << QByteArray("GET")
            << base + "newspaper_article&f=list_by_newspaper&site_id=3&newspaper_id=301&p=1&ps=100" << false
            << QStringList() << "newspaper_article" << "GetListOfNewspaper_3_301_1_100"
            << "ReturnNewspaperArticleCollectionsOfNewspaper";
        // GetOne returns its code directly; its cache name, "GenOne30101", holds the article id
        // but no site id.
        QTest::newRow("one article, a plain GET")
            << Call([](Loaders &s, bool c) { return s.articles->GetOne(s.site, 30101, c); }) << QByteArray("GET")
            << base + "newspaper_article&f=get_one&site_id=3&newspaper_article_id=30101" << false << QStringList()
            << "newspaper_article" << "GenOne30101" << "ReturnNewspaperArticleOfGetOne";
        // The use-cache flag is ignored here and the cache name is empty, so the answer is never
        // stored or read back.
        QTest::newRow("bought check, never cached")
            << Call([](Loaders &s, bool) { return int(s.articles->isBought(s.site, s.user, 30101)); })
            << QByteArray("POST") << base + "newspaper_article&f=check_is_bought&site_id=3" << true
            << QStringList{"UserAccount=13800138000", "UserPass=e10adc3949ba59abbe56e057f20f883e",
                           "NewspaperArticleId=30101"}
            << "newspaper_article" << QString() << "ReturnNewspaperArticleCheckIsBought";
        QTest::newRow("pictures of an article")
            << Call([](Loaders &s, bool c) {
                   auto a = article(30101);
                   s.expectBack = a;
                   s.pictures->GetList(s.site, 1, 20, a, c);
                   return kVoid;
               })
            << QByteArray("POST")
            << base + "newspaper_article_pic&f=list&site_id=3&newspaper_article_id=30101&p=1&ps=20" << true
            << QStringList() << "newspaper_article_pic" << "GetList_3_30101_1_20"
            << "ReturnNewspaperArticlePicCollectionsOfNewspaperArticle";
    }

    // Runs one operations_data row through the shared read checks of LoaderRows::runRead.
    void operations()
    {
        QFETCH(Call, call);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(bool, deviceFields);
        QFETCH(QStringList, fields);
        QFETCH(QString, folder);
        QFETCH(QString, cacheName);
        QFETCH(QString, callback);

        LoaderRows::Read row;
        // Reads m_set when called rather than when built, so the call always acts on the loaders
        // created by init for this run.
        row.call = [this, call](bool useCache) { return call(*m_set, useCache); };
        row.request = {method, target, deviceFields, fields};
        row.folder = folder;
        row.cacheName = cacheName;
        row.callback = callback;
        // Two different answers let runRead show which one a cached or fresh read delivered.
        row.answer = kAnswer;
        row.laterAnswer = kLaterAnswer;
        // The values a call may return: 0 for the bought check, which answers no before the portal
        // replies, and kVoid for the operations that return nothing.
        row.accepted = {0, kVoid}; // the bought check says no at once
        row.checkFirst = [this] {
            // listSize tells list rows from single-record rows, since only list callbacks set it.
            if (m_page->listSize >= 0) {
                QCOMPARE(m_page->listSize, 1); // the record without an id is dropped
                // Rows that build their input inline, such as the page-0 row, leave expectBack
                // null and skip this comparison.
                if (m_set->expectBack)
                    QCOMPARE(m_page->handedBack, m_set->expectBack);
            } else {
                // kAnswer carries result_code "1", so a single-record answer parsed from it must
                // report code 1.
                QCOMPARE(m_page->code, 1);
                QVERIFY(m_page->record);
            }
        };
        // kLaterAnswer keeps both records and carries code 2, so these values prove the later
        // answer was the one delivered.
        row.checkLater = [this] {
            if (m_page->listSize >= 0)
                QCOMPARE(m_page->listSize, 2);
            else
                QCOMPARE(m_page->code, 2);
        };
        LoaderRows::runRead(*m_portal, *m_page, row);
    }

    // Checks an answer with no issue, that such an answer is not cached, and that an empty list is
    // still reported.
    void issueAnswer()
    {
        // Only a result code: an empty issue with the code, and the date text handed back.
        m_portal->replyJson("newspaper", "new", R"({"result_code":"-1"})");
        // useCache false sends the request without consulting the cache.
        m_set->issues->GetNew(m_set->site, channel(15), "2026-12-01", false);
        QTRY_COMPARE(m_page->calls.size(), 1);
        QCOMPARE(m_page->code, -1);
        // With no issue in the answer, the record is an empty issue whose id stays 0.
        QCOMPARE(std::static_pointer_cast<Newspaper>(m_page->record)->NewspaperId, 0u);
        QCOMPARE(m_page->publishDate, QString("2026-12-01"));

        // "No issue" is not kept: the next cached call asks the portal again, and the issue
        // that has come out since then is what the page gets and what is stored.
        QVERIFY(!FileCache::HasCached("newspaper", "GetNew_3_15_2026-12-01_"));
        // This answer carries an issue, so the next cached call must fetch it and store it.
        m_portal->replyJson("newspaper", "new", R"({"result_code":"1","newspaper":{"NewspaperId":"301"}})");
        m_set->issues->GetNew(m_set->site, channel(15), "2026-12-01", true);
        // Still one call right after GetNew returns: with nothing stored, no cached answer is
        // handed over at once.
        QCOMPARE(m_page->calls.size(), 1);
        QTRY_COMPARE(m_page->calls.size(), 2);
        QCOMPARE(m_page->code, 1);
        QCOMPARE(m_page->publishDate, QString("2026-12-01"));
        // Both GetNew calls reached the portal, the cached one included.
        QCOMPARE(m_portal->requestCount(), 2);
        QVERIFY(FileCache::HasCached("newspaper", "GetNew_3_15_2026-12-01_"));

        // An empty list answer still reaches the page.
        m_portal->replyJson("newspaper_page", "list_of_newspaper", R"({"result_code":"1","page":{"list":[]}})");
        // The third call overall; a list with no records still reaches the reader, with size 0.
        m_set->pages->GetListOfNewspaper(m_set->site, 1, 20, issue(301), false);
        QTRY_COMPARE(m_page->calls.size(), 3);
        QCOMPARE(m_page->listSize, 0);
    }

    // The same question about article 30105 with three answers; only an answer naming its own
    // article changes the article handed back.
    void boughtAnswerNamesTheArticleAsked_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<quint64>("named");
        QTest::newRow("a bare code") << QByteArray(R"({"result_code":"1"})") << quint64(30105);
        QTest::newRow("a refusal") << QByteArray(R"({"result_code":"0"})") << quint64(30105);
        QTest::newRow("an article of its own")
            << QByteArray(R"({"result_code":"1","newspaper_article":{"NewspaperArticleId":"30101","NewspaperPageId":"3011"}})") << quint64(30101);
    }
    void boughtAnswerNamesTheArticleAsked()
    {
        // A page that hears the answer can tell which article it is about.
        QFETCH(QByteArray, answer);
        QFETCH(quint64, named);
        m_portal->replyJson("newspaper_article", "check_is_bought", answer);
        // isBought answers false at once, whatever the portal later says.
        QCOMPARE(m_set->articles->isBought(m_set->site, m_set->user, 30105), false);
        QTRY_COMPARE(m_page->calls.size(), 1);
        // A bare code or a refusal hands back article 30105, the one asked about; an answer with
        // an article hands back that article's id, 30101.
        QCOMPARE(std::static_pointer_cast<NewspaperArticle>(m_page->record)->NewspaperArticleId, named);
    }

    // Inputs the loaders must refuse: no site, a site without an address, missing or zero ids and
    // incomplete users; each row gives the code the call must return.
    void missingInputSendsNothing_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<int>("code");

        // Resets the shared site pointer, so the call gets a null site.
        auto noSite = [](Loaders &s) { s.site.reset(); };
        // Keeps the site but empties its address.
        auto noUrl = [](Loaders &s) { s.site->SiteUrl.clear(); };
        const Call issueOfDay = [](Loaders &s, bool c) {
            s.issues->GetNew(s.site, channel(15), "2026-12-12", c);
            return kVoid;
        };
        const Call pagesOf = [](Loaders &s, bool c) {
            s.pages->GetListOfNewspaper(s.site, 1, 20, issue(301), c);
            return kVoid;
        };
        const Call articlesOfPage = [](Loaders &s, bool c) {
            s.articles->GetListOfNewspaperPage(s.site, 1, 50, page(3011), c);
            return kVoid;
        };
        const Call articlesOfIssue = [](Loaders &s, bool c) {
            s.articles->GetListOfNewspaper(s.site, 1, 100, issue(301), c);
            return kVoid;
        };
        // GetOne returns -6 on refused input, compared with 0 when the request is sent.
        const Call one = [](Loaders &s, bool c) { return s.articles->GetOne(s.site, 30101, c); };
        const Call bought = [](Loaders &s, bool) { return int(s.articles->isBought(s.site, s.user, 30101)); };
        const Call pics = [](Loaders &s, bool c) {
            s.pictures->GetList(s.site, 1, 20, article(30101), c);
            return kVoid;
        };
        // The spoiling step runs inside the call so it acts on the fresh loaders of the run; the
        // data function has no loaders to change.
        auto add = [](const QString &name, std::function<void(Loaders &)> spoil, Call call, int code) {
            QTest::newRow(qPrintable(name)) << Call([spoil, call](Loaders &s, bool c) {
                if (spoil)
                    spoil(s);
                return call(s, c);
            }) << code;
        };
        // Expected return of each operation when it sends nothing: -6 for GetOne, 0 for the bought
        // check, kVoid otherwise.
        const QList<std::tuple<const char *, Call, int>> all = {
            {"issue", issueOfDay, kVoid},          {"pages", pagesOf, kVoid},   {"page articles", articlesOfPage, kVoid},
            {"issue articles", articlesOfIssue, kVoid}, {"one article", one, -6}, {"bought", bought, 0},
            {"pictures", pics, kVoid}};
        // Two rows for each operation: one without a site and one whose site has no address.
        for (const auto &[name, call, code] : all) {
            add(QString("%1, no site").arg(name), noSite, call, code);
            add(QString("%1, no site address").arg(name), noUrl, call, code);
        }

        // Rows for inputs that only some operations take: a null or zero-id issue, page or
        // article, a bad article id and an incomplete user.
        add("pages, no issue", nullptr, [](Loaders &s, bool c) {
            s.pages->GetListOfNewspaper(s.site, 1, 20, nullptr, c);
            return kVoid;
        }, kVoid);
        add("pages, issue id 0", nullptr, [](Loaders &s, bool c) {
            s.pages->GetListOfNewspaper(s.site, 1, 20, issue(0), c);
            return kVoid;
        }, kVoid);
        add("page articles, page id 0", nullptr, [](Loaders &s, bool c) {
            s.articles->GetListOfNewspaperPage(s.site, 1, 50, page(0), c);
            return kVoid;
        }, kVoid);
        add("page articles, no page", nullptr, [](Loaders &s, bool c) {
            s.articles->GetListOfNewspaperPage(s.site, 1, 50, nullptr, c);
            return kVoid;
        }, kVoid);
        add("issue articles, issue id 0", nullptr, [](Loaders &s, bool c) {
            s.articles->GetListOfNewspaper(s.site, 1, 100, issue(0), c);
            return kVoid;
        }, kVoid);
        add("one article, id 0", nullptr, [](Loaders &s, bool c) { return s.articles->GetOne(s.site, 0, c); }, -6);
        // A negative id is refused with the same -6 as id 0.
        add("one article, negative id", nullptr, [](Loaders &s, bool c) { return s.articles->GetOne(s.site, -4, c); },
            -6);
        add("bought, id 0", nullptr, [](Loaders &s, bool) { return int(s.articles->isBought(s.site, s.user, 0)); }, 0);
        add("bought, no user", nullptr,
            [](Loaders &s, bool) { return int(s.articles->isBought(s.site, nullptr, 30101)); }, 0);
        // The user is still present, but its mobile field is empty.
        add("bought, user without an account name", [](Loaders &s) { s.user->UserMobile.clear(); }, bought, 0);
        // Zeroing UserId alone is enough to stop the bought check.
        add("bought, user id 0", [](Loaders &s) { s.user->UserId = 0; }, bought, 0);
        add("pictures, no article", nullptr, [](Loaders &s, bool c) {
            s.pictures->GetList(s.site, 1, 20, nullptr, c);
            return kVoid;
        }, kVoid);
        add("pictures, article id 0", nullptr, [](Loaders &s, bool c) {
            s.pictures->GetList(s.site, 1, 20, article(0), c);
            return kVoid;
        }, kVoid);
    }

    void missingInputSendsNothing()
    {
        QFETCH(Call, call);
        QFETCH(int, code);
        // useCache false, so a refused call cannot be hidden by a cached answer.
        LoaderRows::runMissingInput(*m_portal, *m_page, [this, call] { return call(*m_set, false); }, code);
    }

    // A request that brings no answer reaches RequestFailed of the loader's page only, and
    // leaves an older cached answer as it was.
    void failuresReachRequestFailed_data()
    {
        // Each row gives the operation, its mod and f for the scripted failure, its cache folder
        // and name, and the HTTP status of the failure.
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("mod");
        QTest::addColumn<QString>("f");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("cacheName");
        QTest::addColumn<int>("status");

        QTest::newRow("issue, server error") << Call([](Loaders &s, bool c) {
            s.issues->GetNew(s.site, channel(15), "", c);
            return kVoid;
        }) << "newspaper" << "new" << "newspaper" << "GetNew_3_15_" << 500;
        // Rows with status 200 are the not-JSON cases: the reply succeeds but its body cannot be
        // parsed.
        QTest::newRow("pages, not JSON") << Call([](Loaders &s, bool c) {
            s.pages->GetListOfNewspaper(s.site, 1, 20, issue(301), c);
            return kVoid;
        }) << "newspaper_page" << "list_of_newspaper" << "newspaper_page" << "GetListOfNewspaper_3_301_1_20" << 200;
        QTest::newRow("one article, server error")
            << Call([](Loaders &s, bool c) {
                   // Sent: 0 at once, whatever comes of it later.
                   const int code = s.articles->GetOne(s.site, 30101, c);
                   // Maps the sent code 0 to kVoid and lets any other code through, so a refused
                   // call fails the check in failuresReachRequestFailed.
                   return code == 0 ? kVoid : code;
               })
            << "newspaper_article" << "get_one" << "newspaper_article" << "GenOne30101" << 500;
        // Never cached: the empty cache name means no older answer is written and no folder may
        // appear.
        QTest::newRow("bought, not JSON")
            << Call([](Loaders &s, bool) { return int(s.articles->isBought(s.site, s.user, 30101)); })
            << "newspaper_article" << "check_is_bought" << "newspaper_article" << QString() << 200;
        QTest::newRow("pictures, server error") << Call([](Loaders &s, bool c) {
            s.pictures->GetList(s.site, 1, 20, article(30101), c);
            return kVoid;
        }) << "newspaper_article_pic" << "list" << "newspaper_article_pic" << "GetList_3_30101_1_20" << 500;
    }

    void failuresReachRequestFailed()
    {
        QFETCH(Call, call);
        QFETCH(QString, mod);
        QFETCH(QString, f);
        QFETCH(QString, folder);
        QFETCH(QString, cacheName);
        QFETCH(int, status);

        // Written before the call so the test can show that the failure leaves it untouched.
        const QJsonObject older{{"result_code", "1"}, {"older", "kept"}};
        if (!cacheName.isEmpty())
            FileCache::SetWithNSDictionary(folder, cacheName, older);
        LoaderRows::replyFailure(*m_portal, mod, f, status);

        // The call still reports sent (0) or nothing (kVoid); the failure arrives later through
        // RequestFailed.
        const int returned = call(*m_set, false);
        QVERIFY(returned == 0 || returned == kVoid);
        // Exactly one failure, reported for the loader of this mod and to no success callback.
        QTRY_COMPARE(m_page->failures.size(), 1);
        QCOMPARE(m_page->failures.at(0), m_set->loaderOf(mod));
        QVERIFY(m_page->calls.isEmpty());
        // A cached operation keeps the older answer; the never-cached bought check must not even
        // create its folder.
        if (!cacheName.isEmpty())
            QCOMPARE(FileCache::GetForNSDictionary(folder, cacheName).value_or(QJsonObject()), older);
        else
            QVERIFY(!QDir(Folders::caches() + '/' + folder).exists());
    }

    // A page that has gone away hears nothing, but its answer is still kept.
    void answerAfterThePageIsGone()
    {
        // Checks that an answer arriving after the reader is gone is still written to the cache.
        m_portal->replyJson("newspaper_article_pic", "list", kAnswer);
        m_set->pictures->GetList(m_set->site, 1, 20, article(30101), false);
        // Drops the reader before the answer can be delivered.
        m_page.reset();
        // Confirms the request was really sent, so the cache entry checked next comes from its
        // answer.
        QVERIFY(m_portal->waitForRequests(1));
        // QTRY because the answer is written only once it arrives.
        QTRY_VERIFY(FileCache::HasCached("newspaper_article_pic", "GetList_3_30101_1_20"));
    }

    // Each loader's RemoveCacheDir must clear its own folder and leave the other three alone.
    void removeCacheDirEmptiesOnlyItsFolder()
    {
        // Same order as loaders below: folders[n] is the cache folder of loaders[n].
        const QStringList folders = {"newspaper", "newspaper_page", "newspaper_article", "newspaper_article_pic"};
        const QList<BaseData *> loaders = {m_set->issues.get(), m_set->pages.get(), m_set->articles.get(),
                                           m_set->pictures.get()};
        // Each round fills all four folders again, since the previous round emptied one of them.
        for (qsizetype n = 0; n < folders.size(); ++n) {
            for (const QString &folder : folders)
                FileCache::SetWithNSDictionary(folder, "x", QJsonObject{{"result_code", 1}});
            // Only this loader's folder should lose its "x" entry.
            loaders[n]->RemoveCacheDir();
            for (const QString &folder : folders)
                QCOMPARE(FileCache::HasCached(folder, "x"), folder != folders[n]);
        }
    }
};

// The loaders need no widgets, so the test runs with a core application.
QTEST_GUILESS_MAIN(TestPaperLoaders)
#include "tst_paperloaders.moc"
