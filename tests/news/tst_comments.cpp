// Comments: the record and list parse, every request of the comment loader against the portal
// stub, and the comment list page driven through the page driver.
#include "AppDelegate.h"
#include "ArrivalOrder.h"
#include "Bundle.h"
#include "Clock.h"
#include "CommentData.h"
#include "CommentListCell.h"
#include "CommentListGen.h"
#include "FileCache.h"
#include "ImageView.h"
#include "Fonts.h"
#include "Format.h"
#include "Label.h"
#include "LoadingCover.h"
#include "LoaderRows.h"
#include "Log.h"
#include "MainQueue.h"
#include "PageDriver.h"
#include "PageTestCase.h"
#include "PageTestKit.h"
#include "PortalStub.h"
#include "Screen.h"
#include "ScreenshotCheck.h"
#include "TableView.h"
#include "TesseraAttributedLabel.h"
#include "TestEnvironment.h"
#include "View.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <limits>

using PageTestKit::frame;

namespace {

// Invalid JSON or a non-object document gives an empty object, so a bad fixture shows up as a
// failed comparison.
QJsonObject json(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// Keeps list order, so comparisons check order as well as contents.
QList<quint64> idsOf(const CommentCollections &list)
{
    QList<quint64> ids;
    for (const CommentPtr &comment : list.ArrayList)
        ids.append(comment->CommentId);
    return ids;
}

// A page that notes every answer and failure of the comment loader.
class CommentRecorder : public CommentDataDelegate
{
public:
    QStringList calls;
    quint64 tableType = 0;
    quint64 tableId = 0;
    int code = 0;
    CommentCollectionsPtr list;
    CommentPtr comment;
    QList<const BaseData *> failures;

    // Overwrites the list and the item type and id it was asked for, so only the latest answer is
    // kept.
    void ReturnCommentCollections(const CommentCollectionsPtr &l, quint64 type, quint64 id) override
    {
        calls.append("ReturnCommentCollections");
        list = l;
        tableType = type;
        tableId = id;
    }
    void ReturnCommentCreateResult(int c, const CommentPtr &created) override
    {
        calls.append("ReturnCommentCreateResult");
        code = c;
        comment = created;
    }
    // The user's own list names no item, so tableType and tableId keep their earlier values.
    void ReturnCommentCollectionsOfUser(const CommentCollectionsPtr &l) override
    {
        calls.append("ReturnCommentCollectionsOfUser");
        list = l;
    }
    // Keeps which loader failed, for comparison with the test's own loader.
    void RequestFailed(const BaseData *loader) override { failures.append(loader); }
};

// The loader, the site and the user of one loader test.
struct Loader
{
    // Site id 3 and user id 42 are what the request targets and cache names below expect, e.g.
    // "site_id=3" and "GetListOfUser_3_42_2_10".
    SitePtr site = std::make_shared<Site>();
    UserInfoPtr user = std::make_shared<UserInfo>();
    // Declared before data, so data is destroyed first and never outlives the page its delegate
    // names.
    CommentRecorder page;
    std::shared_ptr<CommentData> data = std::make_shared<CommentData>();

    explicit Loader(const QString &siteUrl)
    {
        site->SiteId = 3;
        site->SiteUrl = siteUrl;
        user->UserId = 42;
        user->UserMobile = QStringLiteral("13800138000");
        user->UserPass = QStringLiteral("e10adc3949ba59abbe56e057f20f883e");
        data->delegate.reset(&page);
    }
};

CommentPtr newComment(quint64 tableType, quint64 tableId, const QString &content)
{
    auto comment = std::make_shared<Comment>();
    comment->TableType = tableType;
    comment->TableId = tableId;
    comment->Content = content;
    return comment;
}

// An operation run on a test's loader with the use-cache flag.
using Call = std::function<int(Loader &, bool useCache)>;
// Spoils a test's inputs before the call.
using Spoil = std::function<void(Loader &)>;

// Two comments, the second with id 0, which reading drops, so a list read of this answer gives the
// single id 11.
const QByteArray kListAnswer = R"({"result_code":"1","comment":{"comment_list":[
  {"CommentId":"11","Content":"<p>一</p>","NickName":"甲"},{"CommentId":"0","Content":"删"}]}})";
// Ids 11 and 12, used to replace a stored answer and check that the replacement is what gets
// stored.
const QByteArray kLaterListAnswer = R"({"result_code":"1","comment":{"comment_list":[
  {"CommentId":"11","Content":"一"},{"CommentId":"12","Content":"二"}]}})";
const QByteArray kCreateAnswer = R"({"result_code":"1","comment":{"CommentId":"99","TableId":"20001",
  "TableType":"7","Content":"好"}})";

// Count comments with consecutive ids from first; e.g. first 21 and count 20 give ids 21 to 40.
QByteArray commentsAnswer(quint64 first, int count)
{
    QJsonArray list;
    for (quint64 id = first; id < first + quint64(count); ++id)
        list.append(QJsonObject{{"CommentId", QString::number(id)}, {"Content", QStringLiteral("第%1条").arg(id)}});
    const QJsonObject answer{{"result_code", "1"}, {"comment", QJsonObject{{"comment_list", list}}}};
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

// Turns an inclusive range into ArrivalOrder's first-and-count form: ids(1, 45) passes 1 and 45.
QList<quint64> ids(quint64 first, quint64 last)
{
    return ArrivalOrder::ids(first, int(last - first + 1));
}

}

// Registered so the tables can carry these through QFETCH.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(Spoil)

class TestComments : public PageTestCase
{
    Q_OBJECT

    std::unique_ptr<Loader> m_loader;
    // Page tests.
    QPointer<CommentListGen> m_page;


    // The sample portal's comments on news document 20001, with the picture one of them shows.
    void scriptPortal()
    {
        // The list fixture for the list request, and a 240x160 PNG at the path the pictured
        // comment uses.
        QVERIFY(m_portal->replyFixture("comment", "list", "comment/list.json"));
        m_portal->replyPath("/upload/comment/240x160/c3019.jpg",
                            ScriptedReply{200, "image/png", PageTestKit::png(QSize(240, 160)), 0, false});
    }

    // Opens the list of the item over a blank root page, as an opener pushes it.
    void open(const ScreenClass &screen, quint64 tableId = 20001, quint64 tableType = 7)
    {
        // Set before the page is made, so the page lists this item's comments.
        m_app->currentCommentTableId = tableId;
        m_app->currentCommentTableType = tableType;
        // A new driver on each open, replacing any earlier one.
        m_driver = std::make_unique<PageDriver>(screen, m_portal.get());
        m_page = new CommentListGen;
        QVERIFY(m_driver->openPushed(m_page));
    }

    // Null once the page is gone, so the helpers below stay usable after a pop.
    TableView *table() const { return m_page ? m_page->tableViewOfComment.data() : nullptr; }
    // -1 when there is no table, which no awaited count ever equals.
    int rows() const { return table() ? table()->numberOfRowsInSection(0) : -1; }
    bool covered() const { return m_page && m_page->viewOfLoading && m_page->viewOfLoading->isShown(); }
    // A row count alone is not enough: the cover must be down and neither refresh running, or a
    // wait could pass between an answer and the end of its refresh.
    bool loaded(int count) const
    {
        return rows() == count && !covered() && !table()->isHeaderRefreshing() && !table()->isFooterRefreshing();
    }
    // The row shown at that position, scrolled into sight.
    CommentListCell *rowAt(int row) const
    {
        // Scrolls without animation and flushes posted events so the row is laid out and in sight
        // before it is asked for.
        table()->scrollToRowAtIndexPath(IndexPath{0, row}, false);
        QCoreApplication::sendPostedEvents();
        return qobject_cast<CommentListCell *>(table()->cellForRowAtIndexPath(IndexPath{0, row}));
    }
    static QString contentText(const CommentListCell *cell)
    {
        // An empty string when the row has no content label.
        const TesseraAttributedLabel *label = CommentListGen::contentLabelOf(cell);
        return label ? label->attributedString().string() : QString();
    }

private slots:
    void init()
    {
        // A session on the stub portal first; the loader then uses the same portal's address.
        QVERIFY(startSessionOnPortal());
        m_loader = std::make_unique<Loader>(m_portal->baseUrl());
    }
    void cleanup()
    {
        // The loader goes before the session ends.
        m_loader.reset();
        endSession();
    }

    // MARK: records

    void recordKeepsNullApartFromEmpty()
    {
        Comment comment;
        // Ids arrive as strings and are read as numbers; a JSON null stays a null string and "" an
        // empty one; the unknown key is ignored.
        comment.ParseJson(json(R"({"CommentId":"3020","TableId":"20001","TableType":"7","UserId":12,
            "Subject":null,"Content":"<p>好&nbsp;<img src='/a.jpg'></p>","NickName":"","GuestName":null,
            "CreateDate":"2026-12-11 21:17:00","AgreeCount":"-1","Unknown":"x"})"));
        QCOMPARE(comment.CommentId, 3020u);
        QCOMPARE(comment.TableId, 20001u);
        QCOMPARE(comment.TableType, 7u);
        QCOMPARE(comment.UserId, 12u);
        QVERIFY(comment.Subject.isNull());
        QCOMPARE(comment.Content, QStringLiteral("<p>好&nbsp;<img src='/a.jpg'></p>")); // as the portal sent it
        QVERIFY(comment.NickName.isEmpty() && !comment.NickName.isNull());
        QVERIFY(comment.GuestName.isNull());
        QCOMPARE(comment.CreateDate, QDateTime(QDate(2026, 12, 11), QTime(21, 17)));
        // "-1" read into an unsigned field wraps to the largest quint64.
        QCOMPARE(comment.AgreeCount, std::numeric_limits<quint64>::max());
        QVERIFY(comment.SourceUrl.isNull()); // absent

        // Another object fills only what it carries.
        comment.ParseJson(json(R"({"Subject":"题"})"));
        QCOMPARE(comment.Subject, QStringLiteral("题"));
        QCOMPARE(comment.CommentId, 3020u);
    }

    void singleRecordAnswer()
    {
        Comment comment;
        // Objects of more than one member are read in key order, later ones overwriting earlier:
        // "comment" gives Content, "zlater" then gives CommentId 100 and NickName, and "one", with
        // a single member, is skipped; result_code 1 is returned.
        const int code = comment.ParseJsonForOne(json(R"({"result_code":"1",
            "comment":{"CommentId":"99","Content":"旧"},
            "one":{"Content":"只有一项的对象不算"},
            "zlater":{"CommentId":"100","NickName":"读者"}})"));
        QCOMPARE(code, 1);
        QCOMPARE(comment.CommentId, 100u);
        QCOMPARE(comment.Content, QStringLiteral("旧"));
        QCOMPARE(comment.NickName, QStringLiteral("读者"));
        // Without result_code the code is 0, even though a record was read.
        QCOMPARE(Comment().ParseJsonForOne(json(R"({"comment":{"CommentId":"1","TableId":"2"}})")), 0);
    }

    void listAnswer_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("code");
        QTest::addColumn<QList<quint64>>("ids");

        // Id 0 marks a deleted comment and is left out; the rest keep their order.
        QTest::newRow("comment 0 left out")
            << QByteArray(R"({"result_code":"1","comment":{"comment_list":[{"CommentId":"5"},{"CommentId":"0"},
                 {"CommentId":"6"}]}})")
            << 1 << QList<quint64>{5, 6};
        // A numeric result_code is read like a string one.
        QTest::newRow("no id is id 0")
            << QByteArray(R"({"result_code":1,"comment":{"comment_list":[{"Content":"无编号"},{"CommentId":"8"}]}})")
            << 1 << QList<quint64>{8};
        QTest::newRow("empty array") << QByteArray(R"({"result_code":"1","comment":{"comment_list":[]}})") << 1
                                     << QList<quint64>{};
        // A failure code is returned unchanged and no list is read.
        QTest::newRow("failure code, no list") << QByteArray(R"({"result_code":"-3"})") << -3 << QList<quint64>{};
        // No result_code gives 0, yet the list is still read; keys other than comment_list are
        // ignored.
        QTest::newRow("no code, other values skipped")
            << QByteArray(R"({"note":"x","count":3,"comment":{"total":"2","comment_list":[{"CommentId":"7"}]}})")
            << 0 << QList<quint64>{7};
    }
    void listAnswer()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, code);
        QFETCH(QList<quint64>, ids);
        CommentCollections list;
        QCOMPARE(list.ParseJson(json(answer)), code);
        QCOMPARE(idsOf(list), ids);
    }

    // The sample portal's answers read through our records.
    void sampleFixtures()
    {
        // Fills the base-address placeholder before parsing; a file that cannot be opened gives an
        // empty object.
        auto read = [](const QString &name) {
            QFile file(PortalStub::fixturesDir() + "/comment/" + name);
            return file.open(QIODevice::ReadOnly) ? json(file.readAll().replace("{{BASE}}", "http://127.0.0.1:8080"))
                                                  : QJsonObject();
        };
        CommentCollections list;
        QCOMPARE(list.ParseJson(read("list.json")), 1);
        QCOMPARE(list.ArrayList.size(), 6); // the deleted comment (id 0) is left out
        QCOMPARE(idsOf(list), (QList<quint64>{3021, 3020, 3019, 3018, 3016, 3015}));
        // Row 3 has a null nickname and row 4 an empty one; the page test below shows both under
        // the same default name.
        QVERIFY(list.ArrayList.at(3)->NickName.isNull());
        QVERIFY(list.ArrayList.at(4)->NickName.isEmpty());
        // Another item and a page past the end both answer code 1 with an empty list.
        for (const char *empty : {"list@table_id=20002.json", "list@p=3.json"}) {
            CommentCollections none;
            QCOMPARE(none.ParseJson(read(empty)), 1);
            QVERIFY(none.ArrayList.isEmpty());
        }
        CommentCollections second;
        QCOMPARE(second.ParseJson(read("list@p=2.json")), 1);
        QCOMPARE(second.ArrayList.size(), 2);
        CommentCollections own;
        QCOMPARE(own.ParseJson(read("list_of_user.json")), 1);
        QCOMPARE(own.ArrayList.size(), 3);
        Comment created;
        QCOMPARE(created.ParseJsonForOne(read("create.json")), 1);
        QCOMPARE(created.CommentId, 3022u);
    }

    // MARK: loader

    void operations_data()
    {
        // Each row: the call, the exact request target, whether device fields are sent, the form
        // fields, the cache entry the answer goes under, and the callback expected.
        QTest::addColumn<Call>("call");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<bool>("deviceFields");
        QTest::addColumn<QStringList>("fields"); // after the device fields, in order
        QTest::addColumn<QString>("cacheName");  // empty: a write
        QTest::addColumn<QString>("callback");

        const QByteArray base = "/default.php?client=iphone&mod=comment&f=";
        const QStringList account{"UserAccount=13800138000", "UserPass=e10adc3949ba59abbe56e057f20f883e"};
        QTest::newRow("an item's comments")
            << Call([](Loader &l, bool c) { return l.data->GetList(l.site, 7, 20001, 2, 10, c); })
            << base + "list&site_id=3&table_type=7&table_id=20001&ps=10&p=2" << true << QStringList()
            << "GetList_3_7_20001_2_10_" << "ReturnCommentCollections";
        // Page 0 and size 0 go out as p=1 and ps=20, and the cache name uses the corrected values
        // too.
        QTest::newRow("page 0 of size 0 is page 1 of 20")
            << Call([](Loader &l, bool c) { return l.data->GetList(l.site, 8, 5103, 0, 0, c); })
            << base + "list&site_id=3&table_type=8&table_id=5103&ps=20&p=1" << true << QStringList()
            << "GetList_3_8_5103_1_20_" << "ReturnCommentCollections";
        // Negative page and size are corrected the same way, while item id 0 is still sent.
        QTest::newRow("item 0 is asked for")
            << Call([](Loader &l, bool c) { return l.data->GetList(l.site, 3, 0, -4, -1, c); })
            << base + "list&site_id=3&table_type=3&table_id=0&ps=20&p=1" << true << QStringList()
            << "GetList_3_3_0_1_20_" << "ReturnCommentCollections";
        // A write sends account and comment fields without device fields, and names no cache
        // entry.
        QTest::newRow("a new comment, no device fields")
            << Call([](Loader &l, bool) { return l.data->Create(l.site, l.user, newComment(7, 20001, "说得好 +1&")); })
            << base + "create&site_id=3" << false
            << account + QStringList{"table_id=20001", "table_type=7", "content=说得好 +1&"} << QString()
            << "ReturnCommentCreateResult";
        // An empty password and empty content are still sent, as empty values.
        QTest::newRow("a new comment, nothing typed and no password")
            << Call([](Loader &l, bool) {
                   l.user->UserPass.clear();
                   return l.data->Create(l.site, l.user, newComment(8, 5103, QString()));
               })
            << base + "create&site_id=3" << false
            << QStringList{"UserAccount=13800138000", "UserPass=", "table_id=5103", "table_type=8", "content="}
            << QString() << "ReturnCommentCreateResult";
        // The user's own list sends the account; its cache name carries user id 42 and has no
        // trailing underscore.
        QTest::newRow("the user's own")
            << Call([](Loader &l, bool c) { return l.data->GetListOfUser(l.site, l.user, 2, 10, c); })
            << base + "list_of_user&site_id=3&ps=10&p=2" << true << account << "GetListOfUser_3_42_2_10"
            << "ReturnCommentCollectionsOfUser";
        QTest::newRow("the user's own, defaults")
            << Call([](Loader &l, bool c) { return l.data->GetListOfUser(l.site, l.user, 0, 0, c); })
            << base + "list_of_user&site_id=3&ps=20&p=1" << true << account << "GetListOfUser_3_42_1_20"
            << "ReturnCommentCollectionsOfUser";
    }
    void operations()
    {
        QFETCH(Call, call);
        QFETCH(QByteArray, target);
        QFETCH(bool, deviceFields);
        QFETCH(QStringList, fields);
        QFETCH(QString, cacheName);
        QFETCH(QString, callback);
        Loader &l = *m_loader;

        // The f value in the target decides which portal answer is scripted.
        const QString f = LoaderRows::fOf(target);
        const bool write = cacheName.isEmpty();
        m_portal->replyJson("comment", f, write ? kCreateAnswer : kListAnswer);
        // An unrelated entry in the same folder: a write must clear it, a read must leave it.
        const QString other = "GetList_3_7_1_1_20_";
        QVERIFY(FileCache::SetWithNSDictionary("comment", other, QJsonObject{{"result_code", 1}}));

        // Nothing is stored under this call's name, so it returns 0 without answering and asks the
        // portal.
        QCOMPARE(call(l, true), 0);
        QVERIFY(l.page.calls.isEmpty()); // nothing stored under its name: the portal answers
        QVERIFY(m_portal->waitForRequests(1));
        const RecordedRequest request = m_portal->requests().at(0);
        LoaderRows::checkRequest(request, {"POST", target, deviceFields, fields});
        // A failed check inside checkRequest ends only that helper, so this test stops itself
        // here.
        if (QTest::currentTestFailed())
            return;

        QTRY_COMPARE(l.page.calls, QStringList{callback});
        if (write) {
            // Code 1 and id 99 from kCreateAnswer reach the page.
            QCOMPARE(l.page.code, 1);
            QCOMPARE(l.page.comment->CommentId, 99u);
            // The answer emptied the whole folder before the page heard of it, and stored nothing.
            QVERIFY(!FileCache::HasCached("comment", other));
            QVERIFY(QDir(FileCache::GetFileDir("comment")).isEmpty());
            return;
        }
        // The id 0 comment in kListAnswer is dropped.
        QCOMPARE(idsOf(*l.page.list), QList<quint64>{11});
        if (callback == "ReturnCommentCollections") {
            // The item type and id handed back match those the request sent.
            QCOMPARE(l.page.tableType, request.queryValue("table_type").toULongLong());
            QCOMPARE(l.page.tableId, request.queryValue("table_id").toULongLong());
        }
        QVERIFY(FileCache::HasCached("comment", other));
        QVERIFY(FileCache::HasCached("comment", cacheName));

        // Stored: the next cached call answers before it returns and sends nothing.
        QCOMPARE(call(l, true), 0);
        // A second name is already recorded when the call returns, and no new request follows.
        QCOMPARE(l.page.calls.size(), 2);
        QVERIFY(PageTestKit::waitForIdle());
        QCOMPARE(m_portal->requestCount(), 1);

        // Without the cache it asks again and replaces what was stored.
        m_portal->replyJson("comment", f, kLaterListAnswer);
        call(l, false);
        // Without the cache nothing is answered at once; the fresh answer arrives later.
        QCOMPARE(l.page.calls.size(), 2);
        QTRY_COMPARE(l.page.calls.size(), 3);
        QCOMPARE(idsOf(*l.page.list), (QList<quint64>{11, 12}));
        const auto stored = FileCache::GetForNSDictionary("comment", cacheName);
        QVERIFY(stored.has_value());
        // The stored entry is now the later answer.
        QCOMPARE(*stored, json(kLaterListAnswer));
    }

    // A create answer that reports a failure is still passed on, and still empties the folder.
    void createFailureCodeStillEmptiesTheFolder()
    {
        Loader &l = *m_loader;
        m_portal->replyJson("comment", "create", R"({"result_code":"0"})");
        // A stored list of the user's own, which even a create answering code 0 clears.
        QVERIFY(FileCache::SetWithNSDictionary("comment", "GetListOfUser_3_42_1_20", QJsonObject{{"result_code", 1}}));
        QCOMPARE(l.data->Create(l.site, l.user, newComment(7, 20001, "好")), 0);
        QTRY_COMPARE(l.page.calls, QStringList{"ReturnCommentCreateResult"});
        QCOMPARE(l.page.code, 0);
        // The comment is passed along even with code 0.
        QVERIFY(l.page.comment);
        QVERIFY(!FileCache::HasCached("comment", "GetListOfUser_3_42_1_20"));
    }

    void missingInputsSendNothing_data()
    {
        QTest::addColumn<Spoil>("spoil");
        QTest::addColumn<Call>("call");
        QTest::addColumn<int>("code");

        // Spoils change the loader after it is built and before the call.
        const Spoil noSite = [](Loader &l) { l.site.reset(); };
        const Spoil noUrl = [](Loader &l) { l.site->SiteUrl.clear(); };
        const Spoil noUser = [](Loader &l) { l.user.reset(); };
        const Spoil noAccount = [](Loader &l) { l.user->UserId = 0; }; // an account needs a user id
        const Spoil none = [](Loader &) {};
        const Call list = [](Loader &l, bool c) { return l.data->GetList(l.site, 7, 20001, 1, 20, c); };
        const Call create = [](Loader &l, bool) { return l.data->Create(l.site, l.user, newComment(7, 20001, "好")); };
        const Call own = [](Loader &l, bool c) { return l.data->GetListOfUser(l.site, l.user, 1, 20, c); };

        // List and own give -1 without a site (own also without a user or user id), and -2 without
        // an address or with table type 0; every refused create gives -6.
        QTest::newRow("list, no site") << noSite << list << -1;
        QTest::newRow("list, no address") << noUrl << list << -2;
        QTest::newRow("list, table type 0")
            << none << Call([](Loader &l, bool c) { return l.data->GetList(l.site, 0, 20001, 1, 20, c); }) << -2;
        QTest::newRow("create, no site") << noSite << create << -6;
        QTest::newRow("create, no address") << noUrl << create << -6;
        QTest::newRow("create, no comment")
            << none << Call([](Loader &l, bool) { return l.data->Create(l.site, l.user, nullptr); }) << -6;
        QTest::newRow("create, nobody logged in") << noUser << create << -6;
        QTest::newRow("create, no account") << noAccount << create << -6;
        QTest::newRow("own, no site") << noSite << own << -1;
        QTest::newRow("own, nobody logged in") << noUser << own << -1;
        QTest::newRow("own, no account") << noAccount << own << -1;
        QTest::newRow("own, no address") << noUrl << own << -2;
    }
    void missingInputsSendNothing()
    {
        QFETCH(Spoil, spoil);
        QFETCH(Call, call);
        QFETCH(int, code);
        Loader &l = *m_loader;
        // Stored first, to show afterwards that a refused call clears nothing.
        QVERIFY(FileCache::SetWithNSDictionary("comment", "GetList_3_7_20001_1_20_", json(kListAnswer)));
        spoil(l);
        // Runs the call with the cache on and expects the row's code.
        LoaderRows::runMissingInput(*m_portal, l.page, [&l, call] { return call(l, true); }, code);
        QVERIFY(FileCache::HasCached("comment", "GetList_3_7_20001_1_20_")); // a refused create empties nothing
    }

    void failuresAreOnlyLogged_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("f");
        QTest::addColumn<ScriptedReply>("reply");

        const Call list = [](Loader &l, bool c) { return l.data->GetList(l.site, 7, 20001, 1, 20, c); };
        const Call create = [](Loader &l, bool) { return l.data->Create(l.site, l.user, newComment(7, 20001, "好")); };
        const Call own = [](Loader &l, bool c) { return l.data->GetListOfUser(l.site, l.user, 1, 20, c); };
        const ScriptedReply serverError{500, "text/html", "{}", 0, false};
        const ScriptedReply notJson{200, "text/html", "<html>维护中</html>", 0, false};
        // A JSON body served as application/json is treated as a failure like the others.
        const ScriptedReply wrongType{200, "application/json", R"({"result_code":"1"})", 0, false};
        QTest::newRow("list, server error") << list << "list" << serverError;
        QTest::newRow("list, not JSON") << list << "list" << notJson;
        QTest::newRow("list, not served as text/html") << list << "list" << wrongType;
        QTest::newRow("create, server error") << create << "create" << serverError;
        QTest::newRow("own, not JSON") << own << "list_of_user" << notJson;
    }
    void failuresAreOnlyLogged()
    {
        QFETCH(Call, call);
        QFETCH(QString, f);
        QFETCH(ScriptedReply, reply);
        Loader &l = *m_loader;
        // A stored list, which no failure may touch.
        const QString stored = "GetList_3_7_20001_1_20_";
        QVERIFY(FileCache::SetWithNSDictionary("comment", stored, json(kLaterListAnswer)));
        m_portal->reply("comment", f, reply);
        Log::Capture log;
        // The call still returns 0; the failure comes later through RequestFailed.
        QCOMPARE(call(l, false), 0);
        // Exactly one failure, naming this loader.
        QTRY_COMPARE(l.page.failures.size(), 1);
        QCOMPARE(l.page.failures.first(), l.data.get());
        QVERIFY(log.contains("Error: "));
        // A short wait so that a stray callback after the failure would be seen.
        QTest::qWait(50);
        QVERIFY(l.page.calls.isEmpty());
        // What was stored stays, and a failed create empties nothing.
        QCOMPARE(FileCache::GetForNSDictionary("comment", stored), std::optional<QJsonObject>(json(kLaterListAnswer)));
    }

    // A page that went away hears nothing, and the loader it dropped still finishes its request.
    void answerAfterThePageWentAway()
    {
        Loader &l = *m_loader;
        // Held back 100, so page and loader can be dropped while the answer is on its way.
        m_portal->reply("comment", "list", ScriptedReply{200, "text/html", kListAnswer, 100, false});
        auto page = std::make_unique<CommentRecorder>();
        auto data = std::make_shared<CommentData>();
        data->delegate.reset(page.get());
        QCOMPARE(data->GetList(l.site, 7, 20001, 1, 20, false), 0);
        // Loader dropped first, then its page.
        data.reset();
        page.reset();
        QVERIFY(m_portal->waitForRequests(1));
        // The answer still comes and is stored under the list name with no loader or page left.
        QTRY_VERIFY(FileCache::HasCached("comment", "GetList_3_7_20001_1_20_"));
    }

    // MARK: the comment list page

    void pageGeometry_data()
    {
        QTest::addColumn<ScreenClass>("screen");
        QTest::addColumn<QRectF>("table");
        QTest::newRow("narrow") << PageDriver::Narrow << QRectF(0, 60, 320, 508);
        QTest::newRow("wide") << PageDriver::Wide << QRectF(0, 64, 375, 603);
        QTest::newRow("narrow, older system") << PageDriver::NarrowOld << QRectF(0, 35, 320, 445);
    }
    void pageGeometry()
    {
        QFETCH(ScreenClass, screen);
        QFETCH(QRectF, table);
        // The list never answers, so the cover stays up for the whole test.
        m_portal->reply("comment", "list", ScriptedReply{200, "text/html", "{}", 0, true}); // never answers
        MainQueue::setTimeScale(1); // the cover's own time limit stays far off
        open(screen);
        QVERIFY(m_driver->waitForRequest("comment", "list"));
        const double W = screen.points.width(), H = screen.points.height();

        // The table starts below the title bar and reaches the bottom: 60 + 508 = 568 narrow, 64 +
        // 603 = 667 wide, 35 + 445 = 480 on the older system.
        QCOMPARE(frame(m_driver->find("tableViewOfComment")), table);
        QCOMPARE(this->table()->separatorStyle(), TableView::SeparatorStyle::None);
        auto *empty = m_driver->find<Label>("labelEmpty");
        // Full width at y 300, and hidden while nothing has loaded.
        QCOMPARE(frame(empty), QRectF(0, 300, W, 50));
        QCOMPARE(empty->text(), QStringLiteral("暂时还没有评论！"));
        QCOMPARE(empty->font().family(), Fonts::familyFor("ArialMT"));
        QCOMPARE(empty->font().pixelSize(), 19);
        QCOMPARE(empty->textColor(), QColor(0x666666));
        QVERIFY(!empty->isVisible());
        QCOMPARE(m_driver->find<Label>("labelOfTitle")->text(), QStringLiteral("评论"));

        // The cover lies over the whole page, the title bar included, until an answer comes.
        QVERIFY(covered());
        QCOMPARE(frame(m_page->viewOfLoading), QRectF(0, 0, W, H));
        // A square half the page width, centred: narrow W 320 and H 568 give (80, 204, 160, 160).
        QCOMPARE(frame(m_page->viewOfLoading->picture()), QRectF(W / 4, H / 2 - W / 4, W / 2, W / 2));
        // Still covered after 200, since no answer comes.
        QVERIFY(!m_driver->waitFor([this] { return !covered(); }, 200));
        // Only the part of the title bar inside the page, which the cover must contain.
        const QRect bar = m_driver->find("viewOfTitleBar")->geometry() & m_page->rect();
        QVERIFY(!bar.isEmpty() && m_page->viewOfLoading->geometry().contains(bar));
        // As the last child it is drawn above its siblings, so the cover is on top.
        QCOMPARE(m_page->children().last(), m_page->viewOfLoading.data());
    }

    void listsTheCurrentItem()
    {
        scriptPortal();
        open(PageDriver::Wide);
        const auto request = m_driver->waitForRequest("comment", "list");
        QVERIFY(request);
        // The page's request carries site id 7, unlike the loader tests' 3, and asks page 1 of 20.
        QCOMPARE(request->target,
                 QByteArray("/default.php?client=iphone&mod=comment&f=list&site_id=7&table_type=7&table_id=20001"
                            "&ps=20&p=1"));
        // Six rows: the fixture's id 0 comment is left out.
        QVERIFY(m_driver->waitFor([this] { return loaded(6); }));
        QVERIFY(!m_driver->isShowing("labelEmpty"));
        QCOMPARE(m_page->pageIndex(), 1);
        QCOMPARE(m_page->pageSize(), 20);

        struct Row
        {
            QString name;
            QString date;
            QString content;
        };
        // Recent comments show a relative age, older ones the full date.
        const QList<Row> expected{
            {"江边看潮", "25分钟前", "保供稳价是实打实的民生工程，希望菜价能一直这么稳。"},
            {"老周在城南", "49分钟前", "今天早上去农贸市场转了一圈"},
            {"小林", "2026-12-11 21:17:00", "社区门口的平价菜店拍了一张"},
            {"日报网友", "2026-12-11 19:02:00", "供暖也要抓紧"}, // NickName null
            {"日报网友", "2026-12-11 16:25:00", "支持！"},       // NickName empty
            {"陈姐", "2026-12-10 12:09:00", "点赞市场监管部门"},
        };
        for (int n = 0; n < expected.size(); ++n) {
            CommentListCell *cell = rowAt(n);
            QVERIFY(cell);
            QCOMPARE(cell->labelName->text(), expected[n].name);
            QCOMPARE(cell->labelShowDate->text(), expected[n].date);
            QVERIFY2(contentText(cell).startsWith(expected[n].content), qPrintable(contentText(cell)));
            QVERIFY(!contentText(cell).contains('<')); // markup is not shown
        }
        // The picture comment carries its picture between its texts.
        const TesseraAttributedLabel *pictured = CommentListGen::contentLabelOf(rowAt(2));
        // The third row's picture is its single attachment.
        QCOMPARE(pictured->attachments().size(), 1);

        // A row's parts and look.
        CommentListCell *cell = rowAt(0);
        QCOMPARE(cell->reuseIdentifier(), QStringLiteral("Table_View_Cell"));
        QCOMPARE(cell->backgroundColor(), QColor(0xEFEFEF));
        QCOMPARE(cell->viewOfBack->backgroundColor(), QColor(0xFFFFFF));
        QCOMPARE(frame(cell->labelName), QRectF(10, 10, 130, 15));
        // Starts 150 from the right edge and is 130 wide, so it ends 20 short of it: 225 to 355 on
        // a 375 screen.
        QCOMPARE(frame(cell->labelShowDate), QRectF(375 - 150, 10, 130, 15));
        QCOMPARE(cell->labelShowDate->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QCOMPARE(cell->labelName->textColor(), QColor(0x999999));
        const TesseraAttributedLabel *content = CommentListGen::contentLabelOf(cell);
        QCOMPARE(content->font().family(), Fonts::familyFor("ArialMT"));
        QCOMPARE(content->textColor(), QColor(0x333333));
        const double rowHeight = frame(cell).height();
        // The white back view is inset 5 at the sides and top and reaches the row's bottom.
        QCOMPARE(frame(cell->viewOfBack), QRectF(5, 5, 375 - 10, rowHeight - 5));
        // Content starts at 35 and leaves 40 of the row height, so row height = content height +
        // 40.
        QCOMPARE(frame(content), QRectF(10, 35, 375 - 30, rowHeight - 40));
        // The row's own title and plain content labels stay hidden; the attributed label draws the
        // content.
        QVERIFY(!cell->labelTitle->isVisible() && !cell->labelContent->isVisible());

        // Selecting a row does nothing.
        QVERIFY(m_driver->tapRow("tableViewOfComment", IndexPath{0, 1}));
        // The stack stays at two pages, root and list, through the 200 wait.
        QVERIFY(!m_driver->waitFor([this] { return m_driver->stack().size() != 2; }, 200));
    }

    // A reused row shows nothing of the comment it showed before.
    void reusedRowsCarryNothingOver()
    {
        // Ten comments with content and date, then ten with neither.
        QJsonArray list;
        // Ids 1 to 20; the first ten have content and date, the last ten null for both.
        for (int n = 1; n <= 20; ++n) {
            QJsonObject comment{{"CommentId", QString::number(n)}, {"NickName", QStringLiteral("读者%1").arg(n)}};
            comment.insert("Content", n <= 10 ? QJsonValue(QStringLiteral("第%1条").arg(n)) : QJsonValue());
            comment.insert("CreateDate", n <= 10 ? QJsonValue("2026-12-11 10:00:00") : QJsonValue());
            list.append(comment);
        }
        const QJsonObject answer{{"result_code", "1"}, {"comment", QJsonObject{{"comment_list", list}}}};
        m_portal->replyJson("comment", "list", QJsonDocument(answer).toJson(QJsonDocument::Compact));
        open(PageDriver::Wide);
        QVERIFY(m_driver->waitFor([this] { return loaded(20); }));
        // Row 0 is drawn first, so its cell has shown content before it can be reused.
        QCOMPARE(contentText(rowAt(0)), QStringLiteral("第1条"));
        // Rows 10 to 19 hold ids 11 to 20, hence name n + 1, and must show empty content and date.
        for (int n = 10; n < 20; ++n) {
            CommentListCell *cell = rowAt(n);
            QCOMPARE(cell->labelName->text(), QStringLiteral("读者%1").arg(n + 1));
            QCOMPARE(contentText(cell), QString());
            QCOMPARE(cell->labelShowDate->text(), QString());
        }
        // Rows were taken from the reuse queue.
        QVERIFY(table()->findChildren<CommentListCell *>().size() < 20);
    }

    void emptyList()
    {
        QVERIFY(m_portal->replyFixture("comment", "list", "comment/list@table_id=20002.json"));
        // Item 20002, whose fixture has no comments; the empty label counts only once loading has
        // finished.
        open(PageDriver::Narrow, 20002);
        QVERIFY(m_driver->waitFor([this] { return loaded(0) && m_driver->isShowing("labelEmpty"); }));
        // The first request carried this item's id.
        QVERIFY(m_driver->waitForRequest("comment", "list")->queryValue("table_id") == "20002");
    }

    // Pulling down drops every stored comment page, other items' and the user's own included,
    // and asks page 1 afresh; the measured heights stay.
    void pullDownAsksFirstPageAfresh()
    {
        scriptPortal();
        open(PageDriver::Wide);
        QVERIFY(m_driver->waitFor([this] { return loaded(6); }));
        // Heights are stored under the comment id as a string.
        QVERIFY(m_page->cellHeights.contains("3020"));
        // Another user's and another item's entries, which the pull must clear as well.
        const QStringList others{"GetListOfUser_7_10001_1_20", "GetList_7_8_5103_1_20_"};
        for (const QString &name : others)
            QVERIFY(FileCache::SetWithNSDictionary("comment", name, QJsonObject{{"result_code", 1}}));
        QVERIFY(FileCache::HasCached("comment", "GetList_7_7_20001_1_20_"));

        // A drag down by 300 from the top starts the header refresh.
        QVERIFY(m_driver->drag("tableViewOfComment", QPointF(0, 300), 300));
        const auto again = m_driver->waitForRequest("comment", "list", 2);
        QVERIFY(again); // page 1 was stored, yet it is asked of the portal
        QCOMPARE(again->queryValue("p"), QStringLiteral("1"));
        for (const QString &name : others)
            QVERIFY(!FileCache::HasCached("comment", name));
        QVERIFY(m_driver->waitFor(
            [this] { return FileCache::HasCached("comment", "GetList_7_7_20001_1_20_") && loaded(6); }));
        QCOMPARE(m_page->pageIndex(), 1);
        QVERIFY(m_page->cellHeights.contains("3020"));

    }

    // Pulling up asks the next page and adds it after the rows; a page past the end adds nothing.
    void pullUpAsksNextPage()
    {
        scriptPortal();
        open(PageDriver::Wide);
        QVERIFY(m_driver->waitFor([this] { return loaded(6); }));
        QVERIFY(m_portal->replyFixture("comment", "list", "comment/list@p=2.json"));
        // Scrolls to the bottom, offset = content height − visible height, so the upward drag
        // starts the footer refresh.
        table()->setContentOffset(QPointF(0, table()->contentSize().height() - frame(table()).height()));
        QVERIFY(m_driver->drag("tableViewOfComment", QPointF(0, -300), 300));
        const auto second = m_driver->waitForRequest("comment", "list", 2);
        QVERIFY(second);
        QCOMPARE(second->queryValue("p"), QStringLiteral("2"));
        // 6 + 2 rows, page 2's comments after page 1's.
        QVERIFY(m_driver->waitFor([this] { return loaded(8); }));
        QCOMPARE(m_page->arrayComment().at(5)->CommentId, 3015u);
        QCOMPARE(m_page->arrayComment().at(6)->CommentId, 3009u);

        QVERIFY(m_portal->replyFixture("comment", "list", "comment/list@p=3.json"));
        // Pulls up directly, without a drag.
        m_page->footerRereshing();
        QCOMPARE(m_driver->waitForRequest("comment", "list", 3)->queryValue("p"), QStringLiteral("3"));
        // Page 3 is empty, so the count stays at 8 through the 200 wait.
        QVERIFY(!m_driver->waitFor([this] { return rows() != 8; }, 200));
        // Rows exist, so the empty label stays hidden.
        QVERIFY(!m_driver->isShowing("labelEmpty"));
    }

    // Pulls whose answers overtake each other: the list always ends with its pages in order.
    // A page that comes before the one asked ahead of it waits for it; the page of a pull-up that
    // comes after a pull-down's page 1 (or before it) never lands in the new list. Each pull's
    // answer is held back at the portal for its delay.
    void answersInAnyOrder_data()
    {
        QTest::addColumn<QList<TimedPull>>("pulls");
        QTest::addColumn<QList<quint64>>("shown");
        const int slow = 1500;
        // Page 2 (ids 21 to 40) held back 1500 while page 3 (41 to 45) comes at once; the list
        // still ends 1 to 45 in order.
        QTest::newRow("page 3 before page 2") << QList<TimedPull>{{TimedPull::Up, 21, 20, slow}, {TimedPull::Up, 41, 5, 0}}
                                              << ids(1, 45);
        QTest::newRow("page 2 before page 3") << QList<TimedPull>{{TimedPull::Up, 21, 20, 0}, {TimedPull::Up, 41, 5, 0}}
                                              << ids(1, 45);
        // The pull-down's page 1 (101 to 106) replaces everything, and the old page 2 arriving
        // later is not added.
        QTest::newRow("old page 2 after the new page 1")
            << QList<TimedPull>{{TimedPull::Up, 21, 2, slow}, {TimedPull::Down, 101, 6, 0}} << ids(101, 106);
        // Page 1 is held 500 longer than page 2, so page 2 arrives first and is still gone once
        // page 1 lands.
        QTest::newRow("old page 2 before the new page 1")
            << QList<TimedPull>{{TimedPull::Up, 21, 2, slow}, {TimedPull::Down, 101, 6, slow + 500}} << ids(101, 106);
    }
    void answersInAnyOrder()
    {
        QFETCH(QList<TimedPull>, pulls);
        QFETCH(QList<quint64>, shown);
        // Page 1 holds ids 1 to 20, so the first pull-up asks for page 2.
        m_portal->replyJson("comment", "list", commentsAnswer(1, 20));
        open(PageDriver::Narrow);
        QVERIFY(m_driver->waitFor([this] { return loaded(20); }));
        // Runs the pulls with their delays; the last function names each page number's cache
        // entry.
        const QStringList pages = ArrivalOrder::run(
            *m_portal, "comment", "list", pulls, commentsAnswer,
            [this](TimedPull::Kind kind) { kind == TimedPull::Up ? m_page->footerRereshing() : m_page->headerRereshing(); },
            "comment", [](const QString &page) { return QStringLiteral("GetList_7_7_20001_%1_20_").arg(page); });
        QCOMPARE(pages.size(), pulls.size());
        QVERIFY(m_driver->waitForIdle());
        QList<quint64> ids;
        for (const CommentPtr &comment : m_page->arrayComment())
            ids.append(comment->CommentId);
        // Compares the page's own list, then checks the table shows as many rows.
        QCOMPARE(ids, shown);
        QCOMPARE(rows(), int(shown.size()));
    }

    // A page 2 still on its way when the list is pulled down is not kept when it comes: the next
    // pull-up asks the portal for page 2 rather than showing the old one after the new page 1.
    void aLatePageOfTheRoundBeforeIsAskedAgain()
    {
        m_portal->replyJson("comment", "list", commentsAnswer(1, 20));
        open(PageDriver::Narrow);
        QVERIFY(m_driver->waitFor([this] { return loaded(20); }));
        const int slow = 1000;
        // Page 2 is held back 1000.
        m_portal->reply("comment", "list", ScriptedReply{200, "text/html", commentsAnswer(21, 20), slow, false});
        m_page->footerRereshing();
        QVERIFY(m_driver->waitForRequest("comment", "list", 2));
        // Scripted after page 2 was asked, so only the pull-down's request gets ids 101 to 120.
        m_portal->replyJson("comment", "list", commentsAnswer(101, 20));
        m_page->headerRereshing();
        QVERIFY(m_driver->waitForRequest("comment", "list", 3));
        // Waits until the held page 2 has been answered.
        QVERIFY(ArrivalOrder::settle(*m_portal, slow));
        // Only the new page 1: the late page 2 was not added.
        QVERIFY(m_driver->waitFor([this] { return loaded(20); }));
        QVERIFY(FileCache::HasCached("comment", "GetList_7_7_20001_1_20_"));
        // Nor was it stored, so the next pull-up cannot read it from the cache.
        QVERIFY(!FileCache::HasCached("comment", "GetList_7_7_20001_2_20_"));

        m_portal->replyJson("comment", "list", commentsAnswer(121, 20));
        m_page->footerRereshing();
        const auto again = m_driver->waitForRequest("comment", "list", 4);
        QVERIFY(again);
        QCOMPARE(again->queryValue("p"), QStringLiteral("2"));
        // 20 + 20 rows: ids 101 to 120, then 121 to 140.
        QVERIFY(m_driver->waitFor([this] { return loaded(40); }));
        QCOMPARE(m_page->arrayComment().first()->CommentId, 101u);
        QCOMPARE(m_page->arrayComment().last()->CommentId, 140u);
    }

    // The list answers with a failure: the cover goes, nothing else changes.
    void failedLoadTakesTheCoverDown()
    {
        m_portal->reply("comment", "list", ScriptedReply{500, "text/html", "{}", 0, false});
        open(PageDriver::Narrow);
        QVERIFY(m_driver->waitForRequest("comment", "list"));
        QVERIFY(m_driver->waitFor([this] { return !covered(); }));
        QCOMPARE(rows(), 0);
        // No list was ever loaded.
        QVERIFY(!m_page->commentLoaded);
        QVERIFY(!m_driver->isShowing("labelEmpty")); // nothing was said about the item yet
    }

    // Each comment is measured as its row draws it: ArialMT 15 at the row's width less 30, so
    // the content label is exactly as tall as its text, neither cut nor padded.
    void rowHeightsFitTheDrawnContent_data() { PageDriver::addScreenRows(); }
    void rowHeightsFitTheDrawnContent()
    {
        QFETCH(ScreenClass, screen);
        scriptPortal();
        open(screen);
        QVERIFY(m_driver->waitFor([this] { return loaded(6); }));
        const double W = screen.points.width();
        // No height limit, so sizeThatFits gives the text's full height.
        const double unlimited = std::numeric_limits<double>::max();
        // Pictures in comments come after the text: the rows settle once every one has come and
        // been laid out.
        QVERIFY(m_driver->waitFor([this, unlimited] {
            for (int n = 0; n < 6; ++n) {
                CommentListCell *cell = rowAt(n);
                TesseraAttributedLabel *label = cell ? CommentListGen::contentLabelOf(cell) : nullptr;
                if (!label)
                    return false;
                for (const auto &attachment : label->attachments())
                    if (attachment->isWaiting())
                        return false;
                if (frame(label).height() != label->sizeThatFits(QSizeF(frame(label).width(), unlimited)).height()
                    || frame(cell).height() != frame(label).height() + 40)
                    return false;
            }
            return true;
        }, 20000));
        // A further quiet spell, so the checks below see settled rows.
        QVERIFY(m_driver->waitForIdle(100));
        for (int n = 0; n < 6; ++n) {
            const CommentPtr comment = m_page->arrayComment().at(n);
            CommentListCell *cell = rowAt(n);
            TesseraAttributedLabel *label = CommentListGen::contentLabelOf(cell);
            const double fitted = label->sizeThatFits(QSizeF(frame(label).width(), unlimited)).height();
            // Content width is the screen width less 30: 345 wide, 290 narrow.
            QCOMPARE(frame(label).width(), W - 30);
            QCOMPARE(frame(label).height(), fitted);
            QCOMPARE(m_page->cellHeight(comment), fitted);
            QCOMPARE(frame(cell).height(), fitted + 40);
            // The same height is stored under the comment id as a string.
            QCOMPARE(m_page->cellHeights.value(QString::number(comment->CommentId)), fitted);
        }

        // The long comment would be mis-measured with the system font at a fixed 270.
        const CommentPtr longComment = m_page->arrayComment().at(1);
        // A label with the system font at 15 and a fixed width of 270, filled the same way as a
        // row.
        TesseraAttributedLabel system{QRect()};
        system.setFont(Fonts::system(15));
        m_page->updateLabel(&system, longComment->Content);
        // Its height differs from the stored one, so the stored heights follow the row's font and
        // width.
        QVERIFY(system.sizeThatFits(QSizeF(270, unlimited)).height() != m_page->cellHeight(longComment));

        // Measured once: the stored height answers even when the content changes afterwards.
        const double stored = m_page->cellHeight(longComment);
        // Shortened content, yet the stored height answers unchanged.
        longComment->Content = QStringLiteral("短");
        QCOMPARE(m_page->cellHeight(longComment), stored);
    }

    void backPopsThePage()
    {
        scriptPortal();
        open(PageDriver::Narrow);
        QVERIFY(m_driver->waitFor([this] { return loaded(6); }));
        QVERIFY(m_driver->tap("btnOfBack"));
        // Back leaves the root page on top.
        QVERIFY(m_driver->waitForTopPage("RootPage"));
    }

    void screenshots_data() { PageDriver::addScreenRows(); }
    void screenshots()
    {
        QFETCH(ScreenClass, screen);
        scriptPortal();
        open(screen);
        QVERIFY(m_driver->waitFor([this] { return loaded(6); }));
        QVERIFY(m_driver->waitForIdle());
        // The screen class's size goes into the image name, one image per screen class.
        const QString size = screen.size();
        QVERIFY(PageTestKit::screenshotShowing(*m_driver, "comment-list-" + size, {"tableViewOfComment"}));
    }
};

QTEST_MAIN(TestComments)
#include "tst_comments.moc"
