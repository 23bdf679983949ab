// The forum's topic lists against the portal stub: the user's two lists (login button first, the
// requests as the portal receives them, paging, the empty text, the loading cover, failures) and
// the board's list, the row of all three at both screen classes, a tap opening the replies, and
// screenshots of the user's lists filled and empty.
#include "AlertView.h"
#include "AppDelegate.h"
#include "ArrivalOrder.h"
#include "Button.h"
#include "Clock.h"
#include "CustomNavigationController.h"
#include "FileCache.h"
#include "Fonts.h"
#include "Format.h"
#include "Forum.h"
#include "ForumCell.h"
#include "ForumCollectionReusableView.h"
#include "ForumPostListGen.h"
#include "ForumTopic.h"
#include "ForumTopicCreateGen.h"
#include "ForumTopicListCell.h"
#include "ForumTopicListGen.h"
#include "ImageView.h"
#include "Images.h"
#include "Label.h"
#include "LoadingCover.h"
#include "MainQueue.h"
#include "NavigationController.h"
#include "NoParts.h"
#include "NotificationCenter.h"
#include "PageDriver.h"
#include "PageTestKit.h"
#include "PortalStub.h"
#include "Screen.h"
#include "ScreenshotCheck.h"
#include "TableView.h"
#include "TestEnvironment.h"
#include "UserData.h"
#include "UserForumPostListGen.h"
#include "UserForumTopicListGen.h"
#include "UserInfo.h"
#include "UserLoginGen.h"
#include "View.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using PageTestKit::frame;

namespace {
// Password stored with the test user; user-list requests must send it unchanged as the UserPass
// form field.
const QString kPass = QStringLiteral("4bbfebd3b3e739f5df7c96bcfdbb41da");

// Which of the three lists a case is about.
enum class List { Started, RepliedTo, Board };
}
// Declared at global scope, between the two anonymous-namespace blocks, so that List can be a
// QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(List)

namespace {

// One row of a portal topic list. The picture and avatar fields are QJsonValue so a case can give
// a path, an empty string, null, or an undefined value that leaves the key out.
struct Topic
{
    // Has no default, so every Topic names its id. An id of 0 marks a row the list is expected to
    // drop.
    quint64 id;
    // Default title that the row test expects to read back unchanged.
    QString title = QStringLiteral("滨江步道骑行攻略");
    // Default avatar path; the row test serves an image at this same path.
    QJsonValue avatar = QStringLiteral("/upload/avatar/100x100/reader.jpg");
    // Empty strings by default, so the picture keys are present but carry no path.
    QJsonValue pic1 = QString();
    QJsonValue pic2 = QString();
    QJsonValue pic3 = QString();
    // Twenty-five minutes before the clock set in init, so the row test expects the relative time
    // "25分钟前".
    QString postTime = QStringLiteral("2026-12-12 08:05:00");
};

// Builds one list row with every number as a string. ForumId 11 matches the board selected in
// init, and hit count 12 with reply count 3 yields the row's "阅 12/回 3".
QJsonObject topicJson(const Topic &topic)
{
    QJsonObject object{{"ForumTopicId", QString::number(topic.id)},
                       {"ForumTopicTitle", topic.title},
                       {"ForumId", "11"},
                       {"UserName", "reader"},
                       {"PostTime", topic.postTime},
                       {"HitCount", "12"},
                       {"ReplyCount", "3"}};
    // An undefined value stands for a key the portal left out.
    const QList<QPair<const char *, QJsonValue>> paths = {{"AvatarUploadFilePath", topic.avatar},
                                                          {"ContentUploadFilePath1", topic.pic1},
                                                          {"ContentUploadFilePath2", topic.pic2},
                                                          {"ContentUploadFilePath3", topic.pic3}};
    // Null and empty-string values are inserted as they are; only undefined values leave their key
    // out of the row.
    for (const auto &[key, value] : paths)
        if (!value.isUndefined())
            object.insert(QLatin1String(key), value);
    return object;
}

// Wraps the rows in the answer envelope the lists read: result_code "1" and
// forum_topic.forum_topic_list, serialised compactly.
QByteArray topicsJson(const QList<Topic> &topics)
{
    QJsonArray rows;
    for (const Topic &topic : topics)
        rows.append(topicJson(topic));
    return QJsonDocument(QJsonObject{{"result_code", "1"}, {"forum_topic", QJsonObject{{"forum_topic_list", rows}}}})
        .toJson(QJsonDocument::Compact);
}

// `count` plain topics from id `first`.
QByteArray topics(quint64 first, int count)
{
    // For example, topics(3001, 3) gives ids 3001 to 3003 titled 主题3001 to 主题3003. topics(0, 0)
    // gives the same envelope with an empty list, which the cases use for an empty or past-the-end
    // page.
    QList<Topic> list;
    for (int n = 0; n < count; ++n)
        list.append(Topic{first + quint64(n), QStringLiteral("主题%1").arg(first + quint64(n))});
    return topicsJson(list);
}
}

// init and cleanup run around every slot, so each case gets a fresh environment, portal stub, app
// and driver.
class TestForumLists : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // Holds the scripted answers and records every request, which the cases count and inspect.
    std::unique_ptr<PortalStub> portal;
    // Passed to AppDelegate by address. It must outlive the app, and cleanup resets app before the
    // test object goes away.
    NoParts parts;
    std::unique_ptr<AppDelegate> app;
    // Replaced on every open, so each case drives at most one page stack at a time.
    std::unique_ptr<PageDriver> driver;

    // Logs a user in by storing it. UserId 10001 appears in the user-list cache names, and
    // UserName and kPass are sent as UserAccount and UserPass.
    static UserInfoPtr storeUser()
    {
        auto user = std::make_shared<UserInfo>();
        user->UserId = 10001;
        user->UserName = QStringLiteral("reader");
        user->UserPass = kPass;
        UserData().setUser(user);
        return user;
    }
    // The replied-to list is served by the forum_post module; the other two lists use forum_topic.
    static QString mod(List list) { return list == List::RepliedTo ? "forum_post" : "forum_topic"; }
    // Both user lists call list_of_user; only the board list calls list_of_forum.
    static QString fn(List list) { return list == List::Board ? "list_of_forum" : "list_of_user"; }
    // Scripts the portal's answer for the module and function that this list calls.
    void reply(List list, const QByteArray &json) { portal->replyJson(mod(list), fn(list), json); }

    // Builds a fresh driver on the given screen class, narrow by default, and pushes the list's
    // page. Returns whether the push succeeded.
    bool open(List list, const ScreenClass &screen = PageDriver::Narrow)
    {
        // Drops the old driver, and its pages, before the new one is built, so two stacks never
        // exist at once.
        driver.reset();
        driver = std::make_unique<PageDriver>(screen, portal.get());
        Page *page = list == List::Started     ? static_cast<Page *>(new UserForumTopicListGen)
                     : list == List::RepliedTo ? static_cast<Page *>(new UserForumPostListGen)
                                               : static_cast<Page *>(new ForumTopicListGen);
        return driver->openPushed(page);
    }
    // qobject_cast yields null for any other page, so at most one of userList and boardList is
    // non-null for a given top page.
    UserForumListPage *userList() const { return qobject_cast<UserForumListPage *>(driver->topPage()); }
    ForumTopicListGen *boardList() const { return qobject_cast<ForumTopicListGen *>(driver->topPage()); }
    // Null when no list page is on top, or when the page has built no table, as in the logged-out
    // user lists.
    TableView *table() const
    {
        if (UserForumListPage *page = userList())
            return page->tableViewOfUserTopic;
        if (ForumTopicListGen *page = boardList())
            return page->tableViewOfForumTopic;
        return nullptr;
    }
    // Returns -1 without a table, so listed(0) cannot pass before a table exists.
    int rows() const { return table() ? table()->numberOfRowsInSection(0) : -1; }
    // Falls through to boardList without a null check, so call it only while a list page is on
    // top.
    qint64 pageIndex() const { return userList() ? userList()->pageIndex() : boardList()->pageIndex(); }
    // The board list has no loading cover here, so it always counts as uncovered.
    bool covered() const { return userList() && userList()->viewOfLoading && userList()->viewOfLoading->isShown(); }
    // The settled state that the waits poll for: exactly count rows, no cover, and neither pull
    // still running.
    bool listed(int count) const
    {
        return rows() == count && !covered() && !table()->isHeaderRefreshing() && !table()->isFooterRefreshing();
    }
    // Reads the page's model array rather than its cells, so rows scrolled out of view are
    // included.
    QList<quint64> shownIds() const
    {
        QList<quint64> ids;
        const QList<ForumTopicPtr> &topics = userList() ? userList()->arrayUserTopic() : boardList()->arrayForumTopic();
        for (const ForumTopicPtr &topic : topics)
            ids.append(topic->ForumTopicId);
        return ids;
    }
    // Scrolls the row into view and flushes posted events, so that its cell exists before it is
    // fetched. Returns null if the cell is not a ForumTopicListCell.
    ForumTopicListCell *rowAt(int row) const
    {
        table()->scrollToRowAtIndexPath(IndexPath{0, row}, false);
        QCoreApplication::sendPostedEvents();
        return qobject_cast<ForumTopicListCell *>(table()->cellForRowAtIndexPath(IndexPath{0, row}));
    }
    // Yields the same ids that topics(first, count) generates, for comparing with shownIds.
    static QList<quint64> range(quint64 first, int count)
    {
        QList<quint64> ids;
        for (int n = 0; n < count; ++n)
            ids.append(first + quint64(n));
        return ids;
    }
    // Adds data rows for all three lists, for behaviour they share.
    static void addListRows()
    {
        QTest::addColumn<List>("list");
        QTest::newRow("started") << List::Started;
        QTest::newRow("replied to") << List::RepliedTo;
        QTest::newRow("board") << List::Board;
    }
    // Adds data rows for the two user lists only, for login, cover and empty-text cases that the
    // board list lacks.
    static void addUserListRows()
    {
        QTest::addColumn<List>("list");
        QTest::newRow("started") << List::Started;
        QTest::newRow("replied to") << List::RepliedTo;
    }

private slots:
    // The portal is started before usePortal points the environment at its address. The time scale
    // of 0.01 makes queued delays a hundred times shorter, and the fixed clock makes relative post
    // times exact.
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        portal = std::make_unique<PortalStub>();
        app = std::make_unique<AppDelegate>(&parts);
        MainQueue::setTimeScale(0.01);
        Clock::setNow(QDateTime(QDate(2026, 12, 12), QTime(8, 30)));
        // Site id 7 shows up as site_id=7 in every request target and as the _7_ part of every
        // cache name.
        QVERIFY(env->usePortal(portal->baseUrl(), "7"));
        // Board 11 matches forum_id=11 in the board request and the ForumId in each row. Its name
        // becomes the board page's title.
        auto forum = std::make_shared<Forum>();
        forum->ForumId = 11;
        forum->ForumName = QStringLiteral("城事杂谈");
        app->currentSelectedForumOfForumList = forum;
    }
    // The driver goes first so pages are gone before the app. Leftover alerts are deleted, and the
    // clock and time scale are restored before the environment is dropped last.
    void cleanup()
    {
        driver.reset();
        for (AlertView *alert : AlertView::visibleAlerts())
            delete alert;
        app.reset();
        portal.reset();
        Clock::setNow(QDateTime());
        MainQueue::setTimeScale(1);
        env.reset();
    }

    // MARK: the user's lists

    // Without a user: the title, the login button, no list and no request; the button acts on
    // touch-down and opens the login page with reference 4; the login's reload notification
    // loads page 1 under the cover, and the other list's notification does not.
    void loginFirst_data() { addUserListRows(); }
    // Scripting an answer before opening means any request that did go out would succeed, so a
    // request count of 0 proves none was sent.
    void loginFirst()
    {
        QFETCH(List, list);
        reply(list, topics(3001, 3));
        QVERIFY(open(list));
        QCOMPARE(driver->find<Label>("labelOfTitle")->text(),
                 list == List::Started ? QStringLiteral("我发布的主题") : QStringLiteral("我参与的主题"));
        auto *login = driver->find<Button>("btnLogin");
        QVERIFY(login && login->isVisible());
        QCOMPARE(login->title(), QStringLiteral("您还没有登录，马上登录"));
        // At narrow width: 12 + 296 + 12 = 320, so the button is inset 12 points on each side.
        QCOMPARE(frame(login), QRectF(12, 104, 296, 40));
        QVERIFY(!table());
        QVERIFY(driver->waitForIdle());
        QCOMPARE(portal->requestCount(), 0);

        // Pressed, not yet lifted.
        QTest::mousePress(login, Qt::LeftButton, {}, login->rect().center());
        // The login page is already on top before the release, which proves the button acts on the
        // press.
        QVERIFY(driver->waitForTopPage("UserLoginGen"));
        QTest::mouseRelease(login, Qt::LeftButton, {}, login->rect().center());
        // Reference 4 tells the login page which caller opened it.
        QCOMPARE(qobject_cast<UserLoginGen *>(driver->topPage())->UserLoginReference, 4);
        driver->navigation()->popViewControllerAnimated(false);
        QVERIFY(driver->waitForIdle());

        // The user is stored before the notifications, so a reload that does run finds someone
        // logged in.
        storeUser();
        // Posts the other list's notification (Started listens for ReloadUserForumTopicGen,
        // RepliedTo for ReloadUserPostTopicGen); after a 100 ms idle wait there must still be no
        // request.
        NotificationCenter::defaultCenter().post(list == List::Started ? QStringLiteral("ReloadUserPostTopicGen")
                                                                       : QStringLiteral("ReloadUserForumTopicGen"));
        QVERIFY(driver->waitForIdle(100));
        QCOMPARE(portal->requestCount(), 0);
        NotificationCenter::defaultCenter().post(list == List::Started ? QStringLiteral("ReloadUserForumTopicGen")
                                                                       : QStringLiteral("ReloadUserPostTopicGen"));
        // The list's own notification loads page 1 and hides the login button.
        QVERIFY(driver->waitFor([&] { return listed(3); }));
        QVERIFY(!login->isVisible());
        QCOMPARE(portal->requestsOf(mod(list), fn(list)).size(), 1);
        QCOMPARE(portal->requestsOf(mod(list), fn(list)).first().queryValue("p"), QStringLiteral("1"));
    }

    // The requests to the byte for the three lists, first page and the next; the user lists
    // send the device fields, then the account and password.
    void requests_data()
    {
        addListRows();
    }
    // Checks the exact bytes the portal receives for pages 1 and 2, and for a page past the end.
    void requests()
    {
        QFETCH(List, list);
        // The board target adds forum_id=11 from the board selected in init.
        const QByteArray base = list == List::Started   ? "/default.php?client=iphone&mod=forum_topic&f=list_of_user&site_id=7"
                                : list == List::RepliedTo ? "/default.php?client=iphone&mod=forum_post&f=list_of_user&site_id=7"
                                                          : "/default.php?client=iphone&mod=forum_topic&f=list_of_forum&site_id=7&forum_id=11";
        // The replied-to list asks 5 topics per page and the others 20. The first answer fills a
        // whole page so a pull-up is allowed.
        const int size = list == List::RepliedTo ? 5 : 20;
        reply(list, topics(3001, size));
        storeUser();
        QVERIFY(open(list));
        const auto first = portal->waitForRequest(mod(list), fn(list));
        QVERIFY(first);
        QCOMPARE(first->method, QByteArray("POST"));
        // For example, the started list's first target ends site_id=7&p=1&ps=20.
        QCOMPARE(first->target, base + "&p=1&ps=" + QByteArray::number(size));
        QCOMPARE(first->contentType, QByteArray("application/x-www-form-urlencoded"));
        if (list == List::Board) {
            // The board sends only the device fields; the user lists append the account and then
            // the password, in that order.
            QCOMPARE(first->formNames(), kDeviceFields);
        } else {
            QCOMPARE(first->formNames(), kDeviceFields + QStringList({"UserAccount", "UserPass"}));
            QCOMPARE(first->formValue("UserAccount"), QStringLiteral("reader"));
            QCOMPARE(first->formValue("UserPass"), kPass);
        }
        QVERIFY(driver->waitFor([&] { return listed(size); }));

        // Page 2 holds ids 4001 and 4002. The pull-up starts from the table's footer control.
        reply(list, topics(4001, 2));
        table()->footerBeginRefreshing();
        const auto second = portal->waitForRequest(mod(list), fn(list), 2);
        QVERIFY(second);
        QCOMPARE(second->target, base + "&p=2&ps=" + QByteArray::number(size));
        QVERIFY(driver->waitFor([&] { return listed(size + 2); }));
        // Page 2 is appended after page 1. For started that is 3001 to 3020, then 4001 and 4002:
        // 22 rows.
        QCOMPARE(shownIds(), range(3001, size) + range(4001, 2));

        // Past the end: nothing added, the page index stays advanced.
        reply(list, topics(0, 0));
        table()->footerBeginRefreshing();
        QVERIFY(portal->waitForRequest(mod(list), fn(list), 3));
        QVERIFY(driver->waitFor([&] { return listed(size + 2); }));
        QCOMPARE(pageIndex(), qint64(3));
    }

    // The cache is allowed: a stored first page shows before the request would go out and
    // takes the cover down; a pull-down empties the list's folder first and asks the portal.
    void cachedFirstPage_data()
    {
        addListRows();
    }
    void cachedFirstPage()
    {
        QFETCH(List, list);
        storeUser();
        // Cache names join site, board or user id, page and page size. For example, the replied-to
        // list's first page is GetListOfUser_7_10001_1_5. The two user lists differ by size here,
        // and they sit in different folders by module.
        const QString name = list == List::Board ? "GetListOfForum_7_11_1_20"
                             : list == List::Started ? "GetListOfUser_7_10001_1_20"
                                                     : "GetListOfUser_7_10001_1_5";
        // Stores the envelope object under the list's module folder, exactly as the portal would
        // have answered.
        QVERIFY(FileCache::SetWithNSDictionary(mod(list), name, QJsonDocument::fromJson(topics(3001, 2)).object()));
        // Ids 5001 and up tell portal rows apart from the cached 3001 and 3002.
        reply(list, topics(5001, 4));
        QVERIFY(open(list));
        // Checked straight after open, with no wait, so the cached page must already be shown.
        QCOMPARE(rows(), 2);
        QVERIFY(!covered());
        QVERIFY(driver->waitForIdle(100));
        // The cached page means no request goes out, even after a 100 ms wait.
        QCOMPARE(portal->requestsOf(mod(list), fn(list)).size(), 0);

        // The pull-down replaces the two cached rows with the portal's four and sends exactly one
        // request.
        table()->headerBeginRefreshing();
        QVERIFY(driver->waitFor([&] { return listed(4); }));
        QCOMPARE(shownIds(), range(5001, 4));
        QCOMPARE(portal->requestsOf(mod(list), fn(list)).size(), 1);
    }

    // Asking for a page again, by the reload notification while on page 2 or a pull-up after
    // a failed one, puts that page's answer in its place: no topic shows twice.
    void pageAskedAgainTakesItsPlace_data()
    {
        QTest::addColumn<List>("list");
        QTest::addColumn<QString>("notification");
        QTest::newRow("started") << List::Started << "ReloadUserForumTopicGen";
        QTest::newRow("replied to") << List::RepliedTo << "ReloadUserPostTopicGen";
        QTest::newRow("board") << List::Board << "ReloadForumTopicListGen";
    }
    void pageAskedAgainTakesItsPlace()
    {
        QFETCH(List, list);
        QFETCH(QString, notification);
        const int size = list == List::RepliedTo ? 5 : 20;
        storeUser();
        reply(list, topics(3001, size));
        QVERIFY(open(list));
        QVERIFY(driver->waitFor([&] { return listed(size); }));
        reply(list, topics(4001, 2));
        table()->footerBeginRefreshing();
        QVERIFY(driver->waitFor([&] { return listed(size + 2); }));

        // Answered from the cache (allowed): page 2 again, in its own place.
        NotificationCenter::defaultCenter().post(notification);
        QVERIFY(driver->waitFor([&] { return !covered(); }));
        QVERIFY(driver->waitForIdle(100));
        QCOMPARE(portal->requestsOf(mod(list), fn(list)).size(), 2);
        // Still size + 2 rows: the reloaded page 2 replaced itself rather than being appended a
        // second time.
        QCOMPARE(shownIds(), range(3001, size) + range(4001, 2));

        // Asked of the portal, where page 2 has grown by one meanwhile.
        QVERIFY(FileCache::RemoveDir(mod(list)));
        reply(list, topics(4001, 3));
        NotificationCenter::defaultCenter().post(notification);
        QVERIFY(portal->waitForRequest(mod(list), fn(list), 3));
        // Page 2's two old rows are replaced by its three new ones. For started that is 23 rows,
        // ending 4001 to 4003.
        QVERIFY(driver->waitFor([&] { return listed(size + 3); }));
        QCOMPARE(shownIds(), range(3001, size) + range(4001, 3));
        // The reload asked for p=2, the page the list was on, not page 1.
        QCOMPARE(portal->requestsOf(mod(list), fn(list)).last().queryValue("p"), QStringLiteral("2"));
    }

    // A request that fails never answers: the cover comes down, the pulls end, and a failed
    // pull-up is asked again by the next one rather than skipped.
    void failures_data()
    {
        addListRows();
    }
    void failures()
    {
        QFETCH(List, list);
        storeUser();
        QVERIFY(open(list)); // nothing scripted: 404
        QVERIFY(portal->waitForRequest(mod(list), fn(list)));
        // Even after a failure the table exists, the cover is down and the pull-down has ended.
        QVERIFY(driver->waitFor([&] { return table() && !covered() && !table()->isHeaderRefreshing(); }));
        QCOMPARE(rows(), 0);
        // The empty table stays on screen after the failure.
        QVERIFY(driver->isShowing(list == List::Board ? "tableViewOfForumTopic" : "tableViewOfUserTopic"));

        // Pulled again, the portal answers now.
        reply(list, topics(3001, 5));
        table()->headerBeginRefreshing();
        // Five rows, page 1 only, so the page index is 1 before the next pull-up.
        QVERIFY(driver->waitFor([&] { return listed(5); }));

        // The next pull-up gets a 500 with a plain-text body.
        portal->reply(mod(list), fn(list), {500, "text/plain", "down", 0, false});
        table()->footerBeginRefreshing();
        QVERIFY(portal->waitForRequest(mod(list), fn(list), 3));
        // The failed pull-up ends and the page index stays 1, so the failed page is not counted as
        // loaded.
        QVERIFY(driver->waitFor([&] { return !table()->isFooterRefreshing() && pageIndex() == 1; }));
        reply(list, topics(4001, 1));
        table()->footerBeginRefreshing();
        // The fourth request asks for page 2 again rather than skipping to 3.
        const auto again = portal->waitForRequest(mod(list), fn(list), 4);
        QVERIFY(again);
        QCOMPARE(again->queryValue("p"), QStringLiteral("2"));
        // 5 + 1 = 6 rows after the retried page 2 arrives.
        QVERIFY(driver->waitFor([&] { return listed(6); }));
    }

    // Pulls whose answers overtake each other: each list ends with its pages in order.
    void answersInAnyOrder_data()
    {
        // One data row per list per ArrivalOrder case, named "list, case". Each case carries its
        // timed pulls and the ids expected at the end.
        QTest::addColumn<List>("list");
        QTest::addColumn<QList<TimedPull>>("pulls");
        QTest::addColumn<QList<quint64>>("shown");
        const QList<QPair<const char *, List>> lists{
            {"started", List::Started}, {"replied to", List::RepliedTo}, {"board", List::Board}};
        // The cases are built for each list's page size, 5 for replied-to and 20 otherwise.
        for (const auto &[name, list] : lists)
            for (const ArrivalOrder::Case &each : ArrivalOrder::cases(list == List::RepliedTo ? 5 : 20))
                QTest::addRow("%s, %s", name, qPrintable(each.name)) << list << each.pulls << each.shown;
    }
    void answersInAnyOrder()
    {
        QFETCH(List, list);
        QFETCH(QList<TimedPull>, pulls);
        QFETCH(QList<quint64>, shown);
        const int size = list == List::RepliedTo ? 5 : 20;
        storeUser();
        // Page 1 starts at id 1 here, the numbering the expected ids of each ArrivalOrder case are
        // given in.
        reply(list, topics(1, size));
        QVERIFY(open(list));
        QVERIFY(driver->waitFor([&] { return listed(size); }));
        // %1 is the page and, for user lists, %2 the size. For example, started page 2 is
        // GetListOfUser_7_10001_2_20.
        const QString cacheName = list == List::Board ? "GetListOfForum_7_11_%1_20" : "GetListOfUser_7_10001_%1_%2";
        // Runs the case's pulls against the portal with answers generated by topics, using the
        // pull callback, the list's cache folder and cache-name function. Returns one entry per
        // pull.
        const QStringList pages = ArrivalOrder::run(
            *portal, mod(list), fn(list), pulls, topics,
            // Straight to the page: a list whose pull-up control waits for its answer lets no
            // second one through meanwhile.
            [&](TimedPull::Kind kind) {
                // Both page classes are reached through the ListPage interface, so one callback
                // serves all three lists.
                ListPage *page = userList() ? static_cast<ListPage *>(userList()) : boardList();
                kind == TimedPull::Up ? page->footerRereshing() : page->headerRereshing();
            },
            mod(list), [&](const QString &page) { return cacheName.arg(page).arg(size); });
        QCOMPARE(pages.size(), pulls.size());
        // Waits until the row count settles at the expected count and the pulls have ended, then
        // compares the ids in order.
        QVERIFY(driver->waitFor([&] { return listed(int(shown.size())); }));
        QVERIFY(driver->waitForIdle());
        QCOMPARE(shownIds(), shown);
    }

    // A portal that never answers still lets the user list out from under its cover.
    void stalledPortal()
    {
        storeUser();
        // A stalled answer for the started list, so the cover is up right after open.
        portal->reply("forum_topic", "list_of_user", {200, "text/html", "", 0, true});
        QVERIFY(open(List::Started));
        QVERIFY(covered());
        // The cover must come down within the 15-second wait even though no answer ever arrives.
        QVERIFY(driver->waitFor([&] { return !covered(); }, 15000));
    }

    // The empty text, centred in the band 300 to 350, shows for an empty list and goes when
    // topics arrive; the board list has none.
    void emptyText_data()
    {
        // Each user list is tested on a different screen class, so the full-width frame is checked
        // at both widths.
        QTest::addColumn<List>("list");
        QTest::addColumn<ScreenClass>("screen");
        QTest::addColumn<QString>("text");
        QTest::newRow("started 320") << List::Started << PageDriver::Narrow << "暂时还没有主题！";
        QTest::newRow("replied to 375") << List::RepliedTo << PageDriver::Wide << "暂时还没有回复！";
    }
    void emptyText()
    {
        QFETCH(List, list);
        QFETCH(ScreenClass, screen);
        QFETCH(QString, text);
        storeUser();
        reply(list, topics(0, 0));
        QVERIFY(open(list, screen));
        QVERIFY(driver->waitFor([&] { return listed(0); }));
        auto *empty = driver->find<Label>("labelEmpty");
        QVERIFY(empty && empty->isVisible());
        QCOMPARE(empty->text(), text);
        // Full screen width at y 300, 50 high. On the wide screen that is (0, 300, 375, 50).
        QCOMPARE(frame(empty), QRectF(0, 300, screen.points.width(), 50));
        QCOMPARE(empty->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);

        reply(list, topics(3001, 2));
        table()->headerBeginRefreshing();
        QVERIFY(driver->waitFor([&] { return listed(2); }));
        QVERIFY(!empty->isVisible());
        // After the reload the page still has only one empty label, so showing and hiding it
        // reuses the same view.
        QCOMPARE(userList()->findChildren<Label *>("labelEmpty").size(), 1);
    }

    // The page's frame at both screen classes: the user lists below the title bar to the
    // bottom, the board list above its button, red bar titled with the board's name.
    void pageGeometry_data()
    {
        QTest::addColumn<List>("list");
        QTest::addColumn<ScreenClass>("screen");
        for (const ScreenClass &screen : {PageDriver::Narrow, PageDriver::Wide}) {
            QTest::addRow("started %s", qPrintable(screen.size())) << List::Started << screen;
            QTest::addRow("board %s", qPrintable(screen.size())) << List::Board << screen;
        }
    }
    void pageGeometry()
    {
        QFETCH(List, list);
        QFETCH(ScreenClass, screen);
        const double W = screen.points.width();
        const double H = screen.points.height();
        // The title bar is 64 points on screens wider than 320 and 60 otherwise. At 320 the user
        // table is (0, 60, 320, H - 60).
        const double top = W > 320 ? 64 : 60;
        storeUser();
        reply(list, topics(3001, 1));
        QVERIFY(open(list, screen));
        QVERIFY(driver->waitFor([&] { return listed(1); }));
        if (list != List::Board) {
            QCOMPARE(frame(table()), QRectF(0, top, W, H - top));
            QCOMPARE(table()->separatorStyle(), TableView::SeparatorStyle::None);
            return;
        }
        // The board table stops 40 points short of the bottom, where the create button sits at H -
        // 40.
        QCOMPARE(frame(table()), QRectF(0, top, W, H - top - 40));
        QCOMPARE(table()->separatorStyle(), TableView::SeparatorStyle::None);
        QCOMPARE(driver->find<Label>("labelOfTitle")->text(), QStringLiteral("城事杂谈"));
        QCOMPARE(boardList()->titleBar().bar->backgroundColor(), Format::GetColorWithHex(0xE03E3C));
        Button *create = boardList()->btnForumTopicCreate;
        QCOMPARE(frame(create), QRectF(0, H - 40, W, 40));
        QCOMPARE(create->title(), QStringLiteral("发新主题"));
        QCOMPARE(create->titleColor(), Format::GetColorWithHex(0x333333));
        QCOMPARE(create->font(), Fonts::named(QStringLiteral("HelveticaNeue-Bold"), 19));
        QVERIFY(!create->adjustsImageWhenHighlighted());
    }

    // MARK: the board list

    // Without a board: the title bar and nothing else, nothing asked, even on the reload.
    void boardListWithoutBoard()
    {
        // With no board selected, the page builds no table or button and must send nothing, even
        // after its reload notification.
        app->currentSelectedForumOfForumList = nullptr;
        QVERIFY(open(List::Board));
        NotificationCenter::defaultCenter().post(QStringLiteral("ReloadForumTopicListGen"));
        QVERIFY(driver->waitForIdle(100));
        QCOMPARE(portal->requestCount(), 0);
        QVERIFY(!boardList()->tableViewOfForumTopic && !boardList()->btnForumTopicCreate);
        // The title bar shows an empty title and the back button.
        QCOMPARE(driver->find<Label>("labelOfTitle")->text(), QString());
        QVERIFY(driver->isShowing("btnOfBack"));
    }

    // "发新主题" opens the new-topic page (which asks for a login first).
    void newTopicButton()
    {
        storeUser();
        reply(List::Board, topics(3001, 1));
        QVERIFY(open(List::Board));
        QVERIFY(driver->waitFor([&] { return listed(1); }));
        // Opens the board list with a user stored and taps the create button.
        QVERIFY(driver->tap("btnForumTopicCreate"));
        QVERIFY(driver->waitFor([&] { return driver->stack().contains("ForumTopicCreateGen"); }));
        // Only the first three entries are compared, since a login page may follow the create page
        // on the stack.
        QCOMPARE(driver->stack().mid(0, 3), QStringList({"RootPage", "ForumTopicListGen", "ForumTopicCreateGen"}));
    }

    // MARK: rows

    // The row at both screen classes with no picture and with pictures at their fixed places;
    // the avatar from the site address and the path, "user_av" without one.
    void row_data()
    {
        // Each screen class gets four avatar variants: the key left out, null, an empty string,
        // and a real path.
        QTest::addColumn<ScreenClass>("screen");
        QTest::addColumn<QList<bool>>("pictures");
        QTest::addColumn<QJsonValue>("avatar");
        for (const ScreenClass &screen : {PageDriver::Narrow, PageDriver::Wide}) {
            const QString s = screen.size();
            QTest::addRow("%s none, no avatar key", qPrintable(s)) << screen << QList<bool>{false, false, false} << QJsonValue();
            QTest::addRow("%s first, null avatar", qPrintable(s)) << screen << QList<bool>{true, false, false} << QJsonValue(QJsonValue::Null);
            QTest::addRow("%s second, empty avatar", qPrintable(s)) << screen << QList<bool>{false, true, false} << QJsonValue("");
            QTest::addRow("%s first and third", qPrintable(s)) << screen << QList<bool>{true, false, true}
                                                                << QJsonValue("/upload/avatar/100x100/reader.jpg");
            QTest::addRow("%s all three", qPrintable(s)) << screen << QList<bool>{true, true, true}
                                                          << QJsonValue("/upload/avatar/100x100/reader.jpg");
        }
    }
    void row()
    {
        QFETCH(ScreenClass, screen);
        QFETCH(QList<bool>, pictures);
        QFETCH(QJsonValue, avatar);
        const double W = screen.points.width();
        const QString avatarPath = QStringLiteral("/upload/avatar/100x100/reader.jpg");
        // The avatar is a solid dark-green 100x100 image, so a loaded avatar can be recognised by
        // its centre pixel.
        portal->replyPath(avatarPath, {200, "image/png", PageTestKit::png(QSize(100, 100), Qt::darkGreen), 0, false});
        Topic topic{3001};
        topic.avatar = avatar;
        // Pointers into the topic's picture fields let the loop set picture k by index.
        QList<QJsonValue *> pathOf = {&topic.pic1, &topic.pic2, &topic.pic3};
        for (int k = 0; k < 3; ++k) {
            const QString path = QStringLiteral("/upload/forum/640x480/t3001_%1.jpg").arg(k + 1);
            *pathOf[k] = pictures[k] ? QJsonValue(path) : QJsonValue(QJsonValue::Null);
            // All three paths are served even when a case leaves a picture out, so the request
            // check below shows that absent pictures are never fetched.
            portal->replyPath(path, {200, "image/png", PageTestKit::png(QSize(64, 48), Qt::red), 0, false});
        }
        storeUser();
        reply(List::Started, topicsJson({topic}));
        QVERIFY(open(List::Started, screen));
        QVERIFY(driver->waitFor([&] { return listed(1); }));

        const bool any = pictures.contains(true);
        // Any picture adds 100 points. A row is 130 without pictures and 230 with, and its white
        // back view is inset 5 from the top with height p + 120.
        const double p = any ? 100 : 0;
        QCOMPARE(table()->rectForRowAtIndexPath(IndexPath{0, 0}).height(), p + 130);
        ForumTopicListCell *cell = rowAt(0);
        QVERIFY(cell);
        QCOMPARE(frame(cell).height(), p + 130);
        QCOMPARE(cell->backgroundColor(), Format::GetColorWithHex(0xEFEFEF));
        QCOMPARE(cell->selectionStyle(), TableViewCell::SelectionStyle::None);
        QCOMPARE(frame(cell->viewOfBack), QRectF(0, 5, W, p + 120));
        QCOMPARE(cell->viewOfBack->backgroundColor(), Format::GetColorWithHex(0xFFFFFF));
        QCOMPARE(frame(cell->imageViewAvatar), QRectF(20, 20, 40, 40));
        QVERIFY(cell->imageViewAvatar->aspectFit());
        QCOMPARE(frame(cell->labelUserName), QRectF(70, 20, 150, 15));
        QCOMPARE(frame(cell->labelPostTime), QRectF(70, 47, 180, 13));
        // Right-aligned, ending 20 points from the right edge: W - 140 + 120 = W - 20.
        QCOMPARE(frame(cell->labelHitCount), QRectF(W - 140, 20, 120, 11));
        QCOMPARE(cell->labelHitCount->alignment() & Qt::AlignRight, Qt::AlignRight);
        // The divider is inset 15 points on each side.
        QCOMPARE(frame(cell->imageViewLine), QRectF(15, 65, W - 30, 1));
        QCOMPARE(frame(cell->labelForumTopicTitle), QRectF(20, 75, W - 30, 34));
        QCOMPARE(cell->labelForumTopicTitle->font(), Fonts::named(QStringLiteral("STHeitiTC-Light"), 17));
        QCOMPARE(cell->labelForumTopicTitle->textColor(), Format::GetColorWithHex(0x333333));
        QCOMPARE(cell->labelUserName->textColor(), Format::GetColorWithHex(0x666666));
        QVERIFY(!cell->labelReplyCount);

        QCOMPARE(cell->labelForumTopicTitle->text(), QStringLiteral("滨江步道骑行攻略"));
        QCOMPARE(cell->labelUserName->text(), QStringLiteral("reader"));
        QCOMPARE(cell->labelPostTime->text(), QStringLiteral("25分钟前"));
        QCOMPARE(cell->labelHitCount->text(), QStringLiteral("阅 12/回 3"));

        const QList<ImageView *> views = {cell->imageViewOfContent1, cell->imageViewOfContent2, cell->imageViewOfContent3};
        for (int k = 0; k < 3; ++k) {
            // Pictures sit at x = 20, 130 and 240, each 100 square and 10 points apart, whether
            // shown or hidden.
            QCOMPARE(frame(views[k]), QRectF(20 + 110 * k, 115, 100, 100));
            QCOMPARE(views[k]->isVisible(), bool(pictures[k]));
            if (pictures[k])
                QVERIFY(driver->waitFor([&] { return !views[k]->image().isNull(); }));
        }
        QVERIFY(driver->waitForIdle(100));
        // Only a non-empty string counts as the topic's own avatar. A missing key, null or an
        // empty string falls back to the user_av image without a request.
        const bool ownAvatar = avatar.isString() && !avatar.toString().isEmpty();
        QSet<QString> asked;
        // Collects the distinct upload paths that were actually requested, so each one must appear
        // exactly as expected.
        for (const RecordedRequest &request : portal->requests())
            if (request.path.startsWith("/upload/"))
                asked.insert(request.path);
        QSet<QString> expected;
        if (ownAvatar)
            expected.insert(avatarPath);
        for (int k = 0; k < 3; ++k)
            if (pictures[k])
                expected.insert(QStringLiteral("/upload/forum/640x480/t3001_%1.jpg").arg(k + 1));
        QCOMPARE(asked, expected);
        if (!ownAvatar)
            QCOMPARE(cell->imageViewAvatar->image(), Images::named(QStringLiteral("user_av")));
        else
            QVERIFY(driver->waitFor([&] { return cell->imageViewAvatar->image().pixelColor(50, 50) == QColor(Qt::darkGreen); }));
    }

    // Bad input: pictures that are not there, keys left out, a title far too long, an id of 0
    // (dropped): rows of the right height and nothing worse.
    void badTopics()
    {
        // The avatar and second-picture paths here are never served, so their loads fail.
        Topic missing{3001};
        missing.avatar = QStringLiteral("/upload/avatar/none.jpg");
        missing.pic2 = QStringLiteral("/upload/forum/none.jpg");
        // This topic leaves out every optional key and has an empty post time.
        Topic bare{3002};
        bare.avatar = QJsonValue();
        bare.pic1 = QJsonValue();
        bare.pic2 = QJsonValue();
        bare.pic3 = QJsonValue();
        bare.postTime = QString();
        Topic longTitle{3003};
        longTitle.title = QString(2000, QChar(0x957F));
        // Id 0, with everything else at its defaults.
        Topic dropped{0};
        storeUser();
        reply(List::Started, topicsJson({missing, bare, longTitle, dropped}));
        QVERIFY(open(List::Started));
        // Four rows are sent and three shown, because the id-0 row is dropped.
        QVERIFY(driver->waitFor([&] { return listed(3); }));
        // Only the first row has a picture key with a path, so it alone is 230 high. The long
        // title does not make its row taller.
        QCOMPARE(table()->rectForRowAtIndexPath(IndexPath{0, 0}).height(), 230.0);
        QCOMPARE(table()->rectForRowAtIndexPath(IndexPath{0, 1}).height(), 130.0);
        QCOMPARE(table()->rectForRowAtIndexPath(IndexPath{0, 2}).height(), 130.0);
        QVERIFY(driver->waitForIdle(200));
        ForumTopicListCell *first = rowAt(0);
        // A picture that failed to load keeps its view visible but without an image.
        QVERIFY(first->imageViewOfContent2->isVisible() && first->imageViewOfContent2->image().isNull());
        QVERIFY(first->imageViewAvatar->image().isNull());
        ForumTopicListCell *longRow = rowAt(2);
        // The title's frame stays fixed at 290 wide (320 - 30) however long the text is, and the
        // full 2000 characters are kept.
        QCOMPARE(frame(longRow->labelForumTopicTitle), QRectF(20, 75, 290, 34));
        QCOMPARE(longRow->labelForumTopicTitle->text().size(), 2000);
        QVERIFY(!driver->screenshot("forumtopics-bad-320x568").isEmpty());
    }

    // A tap on a row of each list makes its topic the selected one and pushes the replies.
    void tapOpensReplies_data() { addListRows(); }
    void tapOpensReplies()
    {
        QFETCH(List, list);
        storeUser();
        reply(list, topics(3001, 3));
        QVERIFY(open(list));
        QVERIFY(driver->waitFor([&] { return listed(3); }));
        // Keeps the third topic before tapping, so the selection can be compared by pointer
        // identity afterwards.
        const ForumTopicPtr tapped = userList() ? userList()->arrayUserTopic().at(2) : boardList()->arrayForumTopic().at(2);
        QVERIFY(driver->tapRow(table(), IndexPath{0, 2}));
        QVERIFY(driver->waitForTopPage("ForumPostListGen"));
        QCOMPARE(app->currentSelectedForumTopicOfForumPostList, tapped);
        // The third of 3001, 3002 and 3003.
        QCOMPARE(app->currentSelectedForumTopicOfForumPostList->ForumTopicId, quint64(3003));
        // Root, the list, and the replies page.
        QCOMPARE(driver->stack().size(), 3);
        QVERIFY(driver->navigation()->isNavigationBarHidden());
    }

    // MARK: the board views nobody places

    void boardViews()
    {
        // A wide-screen driver with no portal, so these views can be built and measured without
        // any page.
        PageDriver screen(PageDriver::Wide);
        ForumCell cell(QRectF(0, 0, 150, 70));
        // Frames are relative to the 150x70 rect the cell was built with.
        QCOMPARE(frame(cell.labelForumName), QRectF(10, 0, 142, 50));
        QCOMPARE(frame(cell.labelNewCount), QRectF(10, 50, 50, 10));
        QCOMPARE(frame(cell.labelTopicCount), QRectF(45, 50, 50, 10));
        QCOMPARE(frame(cell.labelPostCount), QRectF(95, 50, 50, 10));
        QCOMPARE(cell.labelForumName->numberOfLines(), 0);
        auto *card = cell.findChild<View *>("viewOfCard");
        // The card is inset one point all round: 150 - 2 = 148 wide and 70 - 2 = 68 high.
        QCOMPARE(frame(card), QRectF(1, 1, 148, 68));
        QCOMPARE(card->backgroundColor(), Format::GetColorWithHex(0xF1F1F1));
        ForumCollectionReusableView header(QRectF(0, 0, 375, 45));
        // The header label is inset 10 points: 375 - 20 = 355 wide and 45 - 20 = 25 high.
        QCOMPARE(frame(header.labelForumName), QRectF(10, 10, 355, 25));
        QCOMPARE(header.labelForumName->textColor(), Format::GetColorWithHex(0x22A926));
        QCOMPARE(header.labelForumName->font(), Fonts::named(QStringLiteral("Arial"), 20));
    }

    // MARK: screenshots

    void screenshots_data() { PageDriver::addScreenRows(); }
    void screenshots()
    {
        QFETCH(ScreenClass, screen);
        const QString size = screen.size();
        storeUser();
        // Both user lists answer from fixture files rather than generated topics.
        QVERIFY(portal->replyFixture("forum_topic", "list_of_user", "forum_topic/list_of_user.json"));
        QVERIFY(portal->replyFixture("forum_post", "list_of_user", "forum_post/list_of_user.json"));
        // Every picture the two answers name.
        for (const char *fixture : {"forum_topic/list_of_user.json", "forum_post/list_of_user.json"}) {
            // Reads each fixture to find every avatar and picture path it names, so each one can
            // be served.
            QFile file(PortalStub::fixturesDir() + '/' + fixture);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Both fixtures, the forum_post one included, keep their rows under
            // forum_topic.forum_topic_list.
            const QJsonObject lists = QJsonDocument::fromJson(file.readAll()).object().value("forum_topic").toObject();
            for (const QJsonValue &topic : lists.value("forum_topic_list").toArray())
                for (const char *key : {"AvatarUploadFilePath", "ContentUploadFilePath1", "ContentUploadFilePath2",
                                        "ContentUploadFilePath3"}) {
                    const QString path = topic.toObject().value(QLatin1String(key)).toString();
                    // Avatars are served as 100x100 images and content pictures as 64x48, each in
                    // its own colour.
                    const bool avatar = path.startsWith("/upload/avatar/");
                    // A missing key reads as an empty string, so it is skipped along with empty
                    // paths.
                    if (!path.isEmpty())
                        portal->replyPath(path, {200, "image/png",
                                                 PageTestKit::png(avatar ? QSize(100, 100) : QSize(64, 48),
                                                                  avatar ? QColor(0xd08060) : QColor(0x7aa6c2)),
                                                 0, false});
                }
        }
        // Each user list is screenshotted full and then empty.
        for (List list : {List::Started, List::RepliedTo}) {
            const QString name = list == List::Started ? "forumusertopics-" : "forumuserposts-";
            QVERIFY(open(list, screen));
            // The fixture's row count is not fixed here, so any rows with the cover down count as
            // loaded.
            QVERIFY(driver->waitFor([&] { return rows() > 0 && !covered(); }));
            QVERIFY(driver->waitForIdle(200));
            QVERIFY(PageTestKit::screenshotShowing(*driver, name + size, {"tableViewOfUserTopic"}));

            // An empty answer followed by a pull-down gives the empty-text state.
            reply(list, topics(0, 0));
            table()->headerBeginRefreshing();
            QVERIFY(driver->waitFor([&] { return listed(0); }));
            QVERIFY(driver->waitForIdle(200));
            QVERIFY(PageTestKit::screenshotShowing(*driver, name + "empty-" + size, {"labelEmpty"}));
        }
        // Logging out makes the reopened list show the login button for the last screenshot.
        UserData().Logout();
        QVERIFY(open(List::Started, screen));
        QVERIFY(PageTestKit::screenshotShowing(*driver, "forumusertopics-login-" + size, {"btnLogin"}));
    }
};

// Runs every private slot, with init and cleanup around each. The moc include is needed because
// the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestForumLists)
#include "tst_forumlists.moc"
