// The activity lists against the portal stub: the user's list (login button first, the requests
// as the portal receives them, paging, the empty text, failures), the older list, the index
// page (its two requests, the in-progress and past buckets, the grid, the slider and what taps
// open), rows and geometry at both screen classes, and screenshots.
#include "ActivityCells.h"
#include "ActivityDetailGen.h"
#include "ActivityIndexGen.h"
#include "ActivityListGen.h"
#include "AlertView.h"
#include "AppDelegate.h"
#include "ArrivalOrder.h"
#include "Button.h"
#include "Clock.h"
#include "CollectionView.h"
#include "CustomNavigationController.h"
#include "FileCache.h"
#include "Fonts.h"
#include "Format.h"
#include "ImageView.h"
#include "InnerWebView.h"
#include "Label.h"
#include "LoadingCover.h"
#include "MainQueue.h"
#include "NavigationController.h"
#include "NoParts.h"
#include "NotificationCenter.h"
#include "PageDriver.h"
#include "PageTestKit.h"
#include "PagePhotosView.h"
#include "PortalStub.h"
#include "Screen.h"
#include "ScreenshotCheck.h"
#include "ScrollView.h"
#include "TableView.h"
#include "TestEnvironment.h"
#include "UserActivityListGen.h"
#include "UserData.h"
#include "UserInfo.h"
#include "UserLoginGen.h"
#include "View.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using PageTestKit::frame;

namespace {
// Stored as the user's password and expected verbatim in each request's form.
const QString kPass = QStringLiteral("4bbfebd3b3e739f5df7c96bcfdbb41da");

// One activity row for the scripted answers; fields left undefined are omitted from the JSON,
// while any other value, including null, is written as given.
struct Act
{
    quint64 id;
    QString title;
    QJsonValue begin = QJsonValue::Undefined; // undefined: the key is left out
    QJsonValue end = QJsonValue::Undefined;
    // Defaults give every row a creation date and a picture unless a test overrides them.
    QJsonValue created = QStringLiteral("2026-12-01 09:00:00");
    QJsonValue pic = QStringLiteral("/upload/activity/m.jpg");
};

// Wraps the rows in the envelope the app parses: result_code "1" and activity.activity_list, with
// the id as a string and a numbered default title when none is given.
QByteArray activitiesJson(const QList<Act> &list)
{
    QJsonArray rows;
    for (const Act &a : list) {
        QJsonObject o{{"ActivityId", QString::number(a.id)},
                      {"ActivityTitle", a.title.isEmpty() ? QStringLiteral("活动%1").arg(a.id) : a.title}};
        const QList<QPair<const char *, QJsonValue>> dates = {
            {"BeginDate", a.begin}, {"EndDate", a.end}, {"CreateDate", a.created}, {"TitlePic1UploadFileMobilePath", a.pic}};
        // A null value is still written, e.g. pic = Null gives "TitlePic1UploadFileMobilePath":
        // null, which differs from leaving the key out.
        for (const auto &[key, value] : dates)
            if (!value.isUndefined())
                o.insert(QLatin1String(key), value);
        rows.append(o);
    }
    return QJsonDocument(QJsonObject{{"result_code", "1"}, {"activity", QJsonObject{{"activity_list", rows}}}})
        .toJson(QJsonDocument::Compact);
}

// Consecutive ids from first, e.g. (5001, 3) gives 5001, 5002, 5003; a count of 0 gives an empty
// list that still reports success.
QByteArray activities(quint64 first, int count)
{
    QList<Act> list;
    for (int n = 0; n < count; ++n)
        list.append(Act{first + quint64(n), QString()});
    return activitiesJson(list);
}

// The same ids as activities() builds, for comparing with what the list shows.
QList<quint64> range(quint64 first, int count)
{
    QList<quint64> ids;
    for (int n = 0; n < count; ++n)
        ids.append(first + quint64(n));
    return ids;
}

QList<quint64> idsOf(const QList<ActivityPtr> &list)
{
    QList<quint64> ids;
    for (const ActivityPtr &a : list)
        ids.append(a->ActivityId);
    return ids;
}

// The slider envelope: result_code "1" and pic_slider.pic_slider_list.
QByteArray slidersJson(const QList<QJsonObject> &items)
{
    QJsonArray rows;
    for (const QJsonObject &item : items)
        rows.append(item);
    return QJsonDocument(QJsonObject{{"result_code", "1"}, {"pic_slider", QJsonObject{{"pic_slider_list", rows}}}})
        .toJson(QJsonDocument::Compact);
}

// Type and table id go out as strings, as the portal sends them; the address defaults to empty.
QJsonObject slider(quint64 id, quint64 type, quint64 tableId, const QString &url = QString())
{
    return QJsonObject{{"PicSliderId", QString::number(id)},
                       {"PicSliderTitle", QStringLiteral("轮播%1").arg(id)},
                       {"UploadFilePath", "/upload/slider/s.jpg"},
                       {"TableType", QString::number(type)},
                       {"TableId", QString::number(tableId)},
                       {"DirectUrl", url}};
}
}

// Drives the activity pages against the portal stub through a page driver, checking requests,
// rows, geometry and navigation.
class TestActivityLists : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // Recreated in init and destroyed in cleanup in reverse order, so each test starts with no
    // scripted answers or recorded requests.
    std::unique_ptr<PortalStub> portal;
    NoParts parts;
    std::unique_ptr<AppDelegate> app;
    std::unique_ptr<PageDriver> driver;

    // Logs in a fixed user; its id 10001 appears in the cache keys below and its name is sent as
    // UserAccount.
    static void storeUser()
    {
        auto user = std::make_shared<UserInfo>();
        user->UserId = 10001;
        user->UserName = QStringLiteral("reader");
        user->UserPass = kPass;
        UserData().setUser(user);
    }
    // Both the user's list and the older list ask this same route, so one scripted answer serves
    // either.
    void replyUser(const QByteArray &json) { portal->replyJson("activity", "list_of_user", json); }

    template <class P>
    bool open(const ScreenClass &screen = PageDriver::Narrow)
    {
        // The old driver goes first so its pages are gone before the new stack is built.
        driver.reset();
        driver = std::make_unique<PageDriver>(screen, portal.get());
        return driver->openPushed(new P);
    }
    // The helpers return null or -1 while the top page is not a list, so waits can poll them
    // before the page exists.
    ActivityListPage *list() const { return qobject_cast<ActivityListPage *>(driver->topPage()); }
    ActivityIndexGen *index() const { return qobject_cast<ActivityIndexGen *>(driver->topPage()); }
    TableView *table() const { return list() ? list()->tableViewOfActivity.data() : nullptr; }
    int rows() const { return table() ? table()->numberOfRowsInSection(0) : -1; }
    bool covered() const { return list() && list()->viewOfLoading && list()->viewOfLoading->isShown(); }
    // Settled means the expected rows with no loading cover and no pull still running.
    bool listed(int count) const
    {
        return rows() == count && !covered() && !table()->isHeaderRefreshing() && !table()->isFooterRefreshing();
    }
    QList<quint64> shownIds() const { return idsOf(list()->arrayActivity()); }

    // The user's list with its first page of `count` shown.
    bool openFilled(int count, const ScreenClass &screen = PageDriver::Narrow)
    {
        storeUser();
        replyUser(activities(5001, count));
        // Waits until the first page of `count` rows is shown, so callers start from a settled
        // list.
        return open<UserActivityListGen>(screen) && driver->waitFor([&] { return listed(count); });
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        portal = std::make_unique<PortalStub>();
        app = std::make_unique<AppDelegate>(&parts);
        // Scaling delays to 0.01 lets timed work finish quickly, and the fixed clock makes date
        // buckets repeatable.
        MainQueue::setTimeScale(0.01);
        Clock::setNow(QDateTime(QDate(2026, 12, 12), QTime(8, 30)));
        // Site 7 is what appears as site_id=7 in the targets and as _7_ in the cache keys.
        QVERIFY(env->usePortal(portal->baseUrl(), "7"));
    }
    void cleanup()
    {
        // Pages and visible alerts are removed before the app, and the clock and time scale are
        // restored so later tests see the defaults.
        driver.reset();
        for (AlertView *alert : AlertView::visibleAlerts())
            delete alert;
        app.reset();
        portal.reset();
        Clock::setNow(QDateTime());
        MainQueue::setTimeScale(1);
        env.reset();
    }

    // MARK: the user's list

    // Without a user: the title, the login button, no list and no request; the button acts on
    // touch-down and opens the login page with reference 4; another list's reload notification
    // does nothing, "ReloadUserActivityGen" loads page 1.
    void loginFirst()
    {
        // An answer is scripted anyway, so a request count of 0 proves the page chose not to ask.
        replyUser(activities(5001, 3));
        QVERIFY(open<UserActivityListGen>());
        QCOMPARE(driver->find<Label>("labelOfTitle")->text(), QStringLiteral("我的活动"));
        auto *login = driver->find<Button>("btnLogin");
        QVERIFY(login && login->isVisible());
        QCOMPARE(login->title(), QStringLiteral("您还没有登录，马上登录"));
        QCOMPARE(frame(login), QRectF(12, 104, 296, 40));
        QVERIFY(!table());
        QVERIFY(driver->waitForIdle());
        QCOMPARE(portal->requestCount(), 0);

        // The press alone must open the login page; the release comes only after it is on top.
        QTest::mousePress(login, Qt::LeftButton, {}, login->rect().center());
        QVERIFY(driver->waitForTopPage("UserLoginGen"));
        QTest::mouseRelease(login, Qt::LeftButton, {}, login->rect().center());
        QCOMPARE(qobject_cast<UserLoginGen *>(driver->topPage())->UserLoginReference, 4);
        driver->navigation()->popViewControllerAnimated(false);
        QVERIFY(driver->waitForIdle());

        storeUser();
        // A different list's reload notification must not make this list ask.
        NotificationCenter::defaultCenter().post(QStringLiteral("ReloadUserCommentGen"));
        QVERIFY(driver->waitForIdle(100));
        QCOMPARE(portal->requestCount(), 0);
        NotificationCenter::defaultCenter().post(QStringLiteral("ReloadUserActivityGen"));
        QVERIFY(driver->waitFor([&] { return listed(3); }));
        QVERIFY(!login->isVisible());
        // Exactly one request, so the notification did not load twice.
        QCOMPARE(portal->requestsOf("activity", "list_of_user").size(), 1);
    }

    // The requests to the byte, first page and the next, for both lists; a page past the end
    // adds nothing and keeps the rows.
    void requests_data()
    {
        QTest::addColumn<bool>("older");
        QTest::newRow("user's list") << false;
        QTest::newRow("older list") << true;
    }
    void requests()
    {
        QFETCH(bool, older);
        // The older list asks for 20 a page and the user's list for 10, both on the same route.
        const int size = older ? 20 : 10;
        const QByteArray base = "/default.php?client=iphone&mod=activity&f=list_of_user&site_id=7";
        storeUser();
        replyUser(activities(5001, size));
        QVERIFY(older ? open<ActivityListGen>() : open<UserActivityListGen>());
        const auto first = portal->waitForRequest("activity", "list_of_user");
        QVERIFY(first);
        QCOMPARE(first->method, QByteArray("POST"));
        QCOMPARE(first->target, base + "&ps=" + QByteArray::number(size) + "&p=1");
        // The device fields come first, then the account and password.
        QCOMPARE(first->formNames(), kDeviceFields + QStringList({"UserAccount", "UserPass"}));
        QCOMPARE(first->formValue("UserAccount"), QStringLiteral("reader"));
        QCOMPARE(first->formValue("UserPass"), kPass);
        QVERIFY(driver->waitFor([&] { return listed(size); }));
        if (older) {
            QCOMPARE(driver->find<Label>("labelOfTitle")->text(), QStringLiteral("评论"));
        }

        replyUser(activities(6001, 2));
        table()->footerBeginRefreshing();
        const auto second = portal->waitForRequest("activity", "list_of_user", 2);
        QVERIFY(second);
        QCOMPARE(second->target, base + "&ps=" + QByteArray::number(size) + "&p=2");
        QVERIFY(driver->waitFor([&] { return listed(size + 2); }));
        // The second page is appended after the first, in answer order.
        QCOMPARE(shownIds(), range(5001, size) + range(6001, 2));

        // An empty third page leaves the rows as they are but still moves the page index to 3.
        replyUser(activities(0, 0));
        table()->footerBeginRefreshing();
        QVERIFY(portal->waitForRequest("activity", "list_of_user", 3));
        QVERIFY(driver->waitFor([&] { return listed(size + 2); }));
        QCOMPARE(list()->pageIndex(), qint64(3));
    }

    // The cache is allowed: a stored first page shows at once without a request; a pull-down
    // empties the folder and asks the portal.
    void cachedFirstPage()
    {
        storeUser();
        // Key format GetListOfUser_<site>_<user>_<page>_<size>, here site 7, user 10001, page 1
        // and size 10, the key the user's list looks up.
        QVERIFY(FileCache::SetWithNSDictionary("activity", "GetListOfUser_7_10001_1_10",
                                               QJsonDocument::fromJson(activities(5001, 2)).object()));
        replyUser(activities(7001, 4));
        QVERIFY(open<UserActivityListGen>());
        QCOMPARE(rows(), 2);
        QVERIFY(!covered());
        QVERIFY(driver->waitForIdle(100));
        QCOMPARE(portal->requestsOf("activity", "list_of_user").size(), 0);
        // A pull-down ignores the cache, asks the portal and replaces the rows with the answer.
        table()->headerBeginRefreshing();
        QVERIFY(driver->waitFor([&] { return listed(4); }));
        QCOMPARE(shownIds(), range(7001, 4));
    }

    // Asking for page 2 again (the reload notification while on page 2) puts its answer in
    // its place: no activity shows twice.
    void reloadAtPageTwo()
    {
        QVERIFY(openFilled(10));
        replyUser(activities(6001, 2));
        table()->footerBeginRefreshing();
        QVERIFY(driver->waitFor([&] { return listed(12); }));

        // A reload while on page 2 must put page 2's rows back in place: the count stays 12 rather
        // than growing to 14.
        NotificationCenter::defaultCenter().post(QStringLiteral("ReloadUserActivityGen"));
        QVERIFY(driver->waitFor([&] { return !covered(); }));
        QVERIFY(driver->waitForIdle(100));
        QCOMPARE(shownIds(), range(5001, 10) + range(6001, 2));

        // With the cache gone, the reload must ask the portal, and the three new rows replace the
        // old two, giving 13, not 15.
        QVERIFY(FileCache::RemoveDir("activity"));
        replyUser(activities(6001, 3));
        NotificationCenter::defaultCenter().post(QStringLiteral("ReloadUserActivityGen"));
        QVERIFY(portal->waitForRequest("activity", "list_of_user", 3));
        QVERIFY(driver->waitFor([&] { return listed(13); }));
        QCOMPARE(shownIds(), range(5001, 10) + range(6001, 3));
    }

    // Logged in with nothing: the empty text over an empty table; a pull-down that brings
    // activities hides it.
    void emptyText()
    {
        QVERIFY(openFilled(0));
        auto *empty = driver->find<Label>("labelEmpty");
        QVERIFY(empty->isVisible());
        QCOMPARE(empty->text(), QStringLiteral("暂时还没有活动！"));
        // The empty text sits over the table at a fixed place on the narrow screen.
        QCOMPARE(frame(empty), QRectF(0, 300, 320, 50));
        replyUser(activities(5001, 1));
        table()->headerBeginRefreshing();
        QVERIFY(driver->waitFor([&] { return listed(1); }));
        QVERIFY(!empty->isVisible());
    }

    // A request that fails never answers: the cover comes down, the pulls end, and a failed
    // pull-up is asked again by the next one.
    void failures()
    {
        storeUser();
        // With no answer scripted, the stub answers 404.
        QVERIFY(open<UserActivityListGen>()); // nothing scripted: 404
        QVERIFY(portal->waitForRequest("activity", "list_of_user"));
        QVERIFY(driver->waitFor([&] { return table() && !covered() && !table()->isHeaderRefreshing(); }));
        QCOMPARE(rows(), 0);

        replyUser(activities(5001, 10));
        table()->headerBeginRefreshing();
        QVERIFY(driver->waitFor([&] { return listed(10); }));

        portal->reply("activity", "list_of_user", {500, "text/plain", "down", 0, false});
        table()->footerBeginRefreshing();
        QVERIFY(portal->waitForRequest("activity", "list_of_user", 3));
        // A failed pull-up leaves the page index at 1 and the ten rows as they were.
        QVERIFY(driver->waitFor([&] { return !table()->isFooterRefreshing() && list()->pageIndex() == 1; }));
        QCOMPARE(rows(), 10);
        replyUser(activities(6001, 1));
        table()->footerBeginRefreshing();
        const auto again = portal->waitForRequest("activity", "list_of_user", 4);
        QVERIFY(again);
        // The next pull-up asks page 2 again, not page 3.
        QCOMPARE(again->queryValue("p"), QStringLiteral("2"));
        QVERIFY(driver->waitFor([&] { return listed(11); }));
    }

    // Pulls whose answers overtake each other: both lists end with their pages in order.
    void answersInAnyOrder_data()
    {
        QTest::addColumn<bool>("older");
        QTest::addColumn<QList<TimedPull>>("pulls");
        QTest::addColumn<QList<quint64>>("shown");
        // One row per arrival order from ArrivalOrder, built for each list's page size.
        for (const bool older : {false, true})
            for (const ArrivalOrder::Case &each : ArrivalOrder::cases(older ? 20 : 10))
                QTest::addRow("%s, %s", older ? "older list" : "user's list", qPrintable(each.name))
                    << older << each.pulls << each.shown;
    }
    void answersInAnyOrder()
    {
        QFETCH(bool, older);
        QFETCH(QList<TimedPull>, pulls);
        QFETCH(QList<quint64>, shown);
        const int size = older ? 20 : 10;
        storeUser();
        replyUser(activities(1, size));
        QVERIFY(older ? open<ActivityListGen>() : open<UserActivityListGen>());
        QVERIFY(driver->waitFor([&] { return listed(size); }));
        // Straight to the page: the user's list lets no second pull-up through its control
        // before an answer.
        const QStringList pages = ArrivalOrder::run(
            *portal, "activity", "list_of_user", pulls, activities,
            [this](TimedPull::Kind kind) { kind == TimedPull::Up ? list()->footerRereshing() : list()->headerRereshing(); }, "activity",
            [size](const QString &page) { return QStringLiteral("GetListOfUser_7_10001_%1_%2").arg(page).arg(size); });
        // Every pull must have reached the portal.
        QCOMPARE(pages.size(), pulls.size());
        QVERIFY(driver->waitFor([&] { return listed(int(shown.size())); }));
        QVERIFY(driver->waitForIdle());
        QCOMPARE(shownIds(), shown);
    }

    // An answer that comes after the page went away reaches nobody.
    void answerAfterThePageWent()
    {
        storeUser();
        // The answer is scripted so the page can be popped after the request arrives but before
        // the answer is handled.
        portal->reply("activity", "list_of_user", {200, "text/html", activities(5001, 3), 300, false});
        QVERIFY(open<UserActivityListGen>());
        QVERIFY(portal->waitForRequest("activity", "list_of_user"));
        driver->navigation()->popViewControllerAnimated(false);
        QVERIFY(driver->waitForIdle(400));
        QCOMPARE(driver->stack(), QStringList({"RootPage"}));
        // The popped page must have stopped observing its reload notification.
        QCOMPARE(NotificationCenter::defaultCenter().observerCount("ReloadUserActivityGen"), 0);
    }

    // The older list sends nothing without a user and does not stay covered.
    void olderListWithoutUser()
    {
        // Without a user the older list shows no login button, sends nothing and removes its
        // cover.
        QVERIFY(open<ActivityListGen>());
        QVERIFY(driver->waitForIdle(100));
        QCOMPARE(portal->requestCount(), 0);
        QVERIFY(!covered());
        QVERIFY(!driver->isShowing("btnLogin"));
    }

    // The row at both screen classes: title, date, line; a tap pushes nothing; missing or odd
    // dates show no crash.
    void row_data() { PageDriver::addScreenRows(); }
    void row()
    {
        QFETCH(ScreenClass, screen);
        const double W = screen.points.width();
        storeUser();
        // Row 1 has a creation date, row 2 has none and a null picture, and row 3 has an
        // unparsable date.
        replyUser(activitiesJson({Act{1, QStringLiteral("冬季长跑"), {}, {}, QStringLiteral("2026-12-12 08:00:00")},
                                  Act{2, QString(), {}, {}, QJsonValue::Undefined, QJsonValue::Null},
                                  Act{3, QString(), {}, {}, QStringLiteral("not a date")}}));
        QVERIFY(open<UserActivityListGen>(screen));
        QVERIFY(driver->waitFor([&] { return listed(3); }));
        const double top = W > 320 ? 64 : 60; // status bar and the title bar, narrower on small screens
        QCOMPARE(frame(table()), QRectF(0, top, W, screen.points.height() - top));
        // The first row's cell, checked for height, fonts and frames relative to the screen width.
        auto *cell = qobject_cast<ActivityTableViewCell1 *>(table()->cellForRowAtIndexPath(IndexPath{0, 0}));
        QVERIFY(cell);
        QCOMPARE(frame(cell).height(), 80.0);
        QCOMPARE(cell->labelActivityTitle->text(), QStringLiteral("冬季长跑"));
        QCOMPARE(frame(cell->labelActivityTitle), QRectF(10, 5, W - 20, 50));
        QCOMPARE(cell->labelActivityTitle->font(), Fonts::named(QStringLiteral("HelveticaNeue-Bold"), 17));
        QCOMPARE(frame(cell->labelShowDate), QRectF(10, 55, 130, 15));
        QCOMPARE(cell->labelShowDate->text(),
                 Format::GetTimeInfoWithDateString(QDateTime(QDate(2026, 12, 12), QTime(8, 0))));
        QCOMPARE(frame(cell->imageViewLine), QRectF(10, 80, W - 20, 0.5));
        // This list's rows leave the picture view unattached.
        QVERIFY(!cell->imageViewTitlePic1->parent());
        auto *noDate = qobject_cast<ActivityTableViewCell1 *>(table()->cellForRowAtIndexPath(IndexPath{0, 1}));
        // A row without a creation date shows empty date text.
        QVERIFY(noDate && noDate->labelShowDate->text().isEmpty());
        // Tapping a row keeps the list on top.
        QVERIFY(driver->tapRow(table(), IndexPath{0, 0}));
        QVERIFY(driver->waitForIdle(100));
        QCOMPARE(driver->stack(), QStringList({"RootPage", "UserActivityListGen"}));
    }

    // MARK: the index

    // Its two requests to the byte: the slider of channel 100034 (top 3, cache allowed) and the
    // activities of channel 100035 (page 1 of 20, never from the cache); the cover stays until
    // both have answered.
    void indexRequests()
    {
        portal->replyJson("pic_slider", "list", slidersJson({slider(1, 103, 8)}));
        // The activity answer is scripted with a 200 field set, separate from the slider's plain
        // JSON answer.
        portal->reply("activity", "list_of_channel", {200, "text/html", activities(1, 1), 200, false});
        // A stored first page under the index's key; the request below still goes out, showing the
        // index does not read it.
        QVERIFY(FileCache::SetWithNSDictionary("activity", "GetList_7_100035_1_20_",
                                               QJsonDocument::fromJson(activities(900, 1)).object()));
        QVERIFY(open<ActivityIndexGen>());
        const auto sliders = portal->waitForRequest("pic_slider", "list");
        QVERIFY(sliders);
        QCOMPARE(sliders->target, QByteArray("/default.php?client=iphone&mod=pic_slider&f=list&channel_id=100034&top=3"));
        const auto acts = portal->waitForRequest("activity", "list_of_channel");
        QVERIFY(acts);
        QCOMPARE(acts->target, QByteArray("/default.php?client=iphone&mod=activity&f=list_of_channel&site_id=7"
                                          "&channel_id=100035&ps=20&p=1"));
        QCOMPARE(acts->formNames(), kDeviceFields);
        QCOMPARE(driver->find<Label>("labelOfTitle")->text(), QStringLiteral("活动"));
        // The cover stays up until both the activities and the slider have arrived.
        QVERIFY(index()->viewOfLoading->isShown());
        QVERIFY(driver->waitFor([&] { return index()->activityLoaded && index()->picSliderLoaded; }));
        QVERIFY(!index()->viewOfLoading->isShown());
        QVERIFY(driver->isShowing("collectionViewOfActivityEnd"));
    }

    // In progress when begun and not ended, past when ended (the first four of the answer),
    // nowhere when not begun; a missing date counts as 1970.
    void buckets()
    {
        const QString past = "2026-11-01 09:00:00", soon = "2026-12-20 09:00:00", ago = "2026-12-01 09:00:00";
        const QList<Act> answer = {Act{1, {}, past, soon},          // in progress
                                   Act{2, {}, soon, "2027-01-01 09:00:00"}, // not begun
                                   Act{3, {}, past, ago},            // past
                                   Act{4, {}, {}, {}},               // no dates: ended in 1970
                                   Act{5, {}, {}, soon},             // no begin: in progress
                                   Act{6, {}, past, ago},            // past
                                   Act{7, {}, past, ago},            // past
                                   Act{8, {}, past, ago},            // a fifth past: left out
                                   Act{9, {}, "2026-12-12 08:30:00", soon}, // begins now: in progress
                                   Act{10, {}, past, "2026-12-12 08:30:00"}, // ends now: past, but full
                                   Act{11, {}, "2999-01-01 00:00:00", "3000-01-01 00:00:00"}};
        ActivityCollections list;
        // The answer is parsed from JSON exactly as the portal would send it.
        QVERIFY(list.ParseJson(QJsonDocument::fromJson(activitiesJson(answer)).object()) == 1);
        QList<ActivityPtr> inProgress, done;
        // In progress means begun by now (inclusive, see 9) and not yet ended; past means ended by
        // now (inclusive, see 10), capped at the first four in answer order, so 8 and 10 are
        // dropped; 2 and 11 have not begun and go nowhere.
        ActivityIndexGen::sortByNow(list.ArrayList, Clock::now(), inProgress, done);
        QCOMPARE(idsOf(inProgress), QList<quint64>({1, 5, 9}));
        QCOMPARE(idsOf(done), QList<quint64>({3, 4, 6, 7}));
    }

    // The page at both screen classes: slider, in-progress band with its one row, the grid of
    // past activities; taps push the activity page with the record, the slider by the id.
    void indexPage_data() { PageDriver::addScreenRows(); }
    void indexPage()
    {
        QFETCH(ScreenClass, screen);
        const double W = screen.points.width();
        // Types 103, 0 and 101 cover the activity, web and ignored cases.
        portal->replyJson("pic_slider", "list", slidersJson({slider(11, 103, 42), slider(12, 0, 0, "http://x.test/a.html"),
                                                             slider(13, 101, 9)}));
        portal->replyJson("activity", "list_of_channel",
                          activitiesJson({Act{1, QStringLiteral("进行中的活动"), "2026-11-01 09:00:00", "2026-12-20 09:00:00"},
                                          Act{2, {}, "2026-11-01 09:00:00", "2026-12-01 09:00:00"},
                                          Act{3, {}, "2026-11-01 09:00:00", "2026-12-01 09:00:00", {}, QJsonValue::Null}}));
        // The stub serves both picture paths as PNG images.
        portal->replyPath("/upload/activity/m.jpg", {200, "image/png", PageTestKit::png(QSize(64, 46)), 0, false});
        portal->replyPath("/upload/slider/s.jpg", {200, "image/png", PageTestKit::png(QSize(64, 32), Qt::darkCyan), 0, false});
        QVERIFY(open<ActivityIndexGen>(screen));
        QVERIFY(driver->waitFor([&] { return index()->collectionViewOfActivityEnd; }));
        ActivityIndexGen *page = index();
        const double top = W > 320 ? 64 : 60;
        // Geometry scales with width W; at W = 320 the slider is 160 high, the in-progress band
        // sits at 160 with 140 height, and the grid container starts at 300 with 600 height.
        QCOMPARE(frame(page->scrollViewContent), QRectF(0, top, W, screen.points.height() - top));
        QCOMPARE(frame(page->pagePhotosView), QRectF(5, 0, W - 10, W / 2));
        QCOMPARE(frame(page->tableViewOfActivity1), QRectF(0, 40, W, 100));
        QCOMPARE(frame(page->tableViewOfActivity1->parentWidget()), QRectF(0, W / 2, W, 140));
        QCOMPARE(frame(page->collectionViewOfActivityEnd), QRectF(0, 30, W - 10, 570));
        QCOMPARE(frame(page->collectionViewOfActivityEnd->parentWidget()), QRectF(0, W / 2 + 140, W, 600));
        // Activity 1 ends after now and fills the band; 2 and 3 have ended and fill the grid.
        QCOMPARE(page->tableViewOfActivity1->numberOfRowsInSection(0), 1);
        QCOMPARE(page->collectionViewOfActivityEnd->numberOfItemsInSection(0), 2);
        QCOMPARE(page->pagePhotosView->dataSource->numberOfPages(1), quint64(3));
        QCOMPARE(driver->find<Label>("labelOfInProgress")->text(), QStringLiteral("活动进行时"));
        QCOMPARE(driver->find<Label>("labelOfReview")->text(), QStringLiteral("活动回顾"));
        auto *row = qobject_cast<ActivityTableViewCell1 *>(page->tableViewOfActivity1->cellForRowAtIndexPath(IndexPath{0, 0}));
        QVERIFY(row);
        QCOMPARE(row->labelActivityTitle->text(), QStringLiteral("进行中的活动"));
        auto *item = qobject_cast<ActivityCollectionViewCell *>(
            page->collectionViewOfActivityEnd->cellForItemAtIndexPath(IndexPath{0, 0}));
        QVERIFY(item);
        // At W = 320 a card is (320 - 30) / 2 = 145 wide, and its picture is 141 wide and 141 *
        // 0.72 = 101.52 high.
        QCOMPARE(frame(item).size(), QSizeF((W - 30) / 2, 230));
        QCOMPARE(frame(item->imageViewTitlePic1), QRectF(2, 2, (W - 30) / 2 - 4, ((W - 30) / 2 - 4) * 0.72));
        // The card's picture comes in the background.
        QVERIFY(driver->waitFor([&] {
            item = qobject_cast<ActivityCollectionViewCell *>(
                page->collectionViewOfActivityEnd->cellForItemAtIndexPath(IndexPath{0, 0}));
            return item && !item->imageViewTitlePic1->image().isNull();
        }));
        // The page must settle before checking the blank card and taking the screenshot.
        QVERIFY(driver->waitForIdle(200));
        // Without a picture path the card shows no picture.
        auto *bare = qobject_cast<ActivityCollectionViewCell *>(
            page->collectionViewOfActivityEnd->cellForItemAtIndexPath(IndexPath{0, 1}));
        QVERIFY(bare);
        QVERIFY(bare->imageViewTitlePic1->image().isNull());
        QVERIFY(QFileInfo::exists(driver->screenshot("activityindex-" + screen.size())));

        // The in-progress row opens its activity by the record.
        QVERIFY(driver->tapRow(page->tableViewOfActivity1, IndexPath{0, 0}));
        QVERIFY(driver->waitForTopPage("ActivityDetailGen"));
        auto *detail = qobject_cast<ActivityDetailGen *>(driver->topPage());
        // Pushed with the record itself, so the id comes from it.
        QCOMPARE(detail->currentActivity->ActivityId, quint64(1));
        driver->navigation()->popViewControllerAnimated(false);
        QVERIFY(driver->waitForTopPage("ActivityIndexGen"));

        // A past activity in the grid, by the record.
        QVERIFY(driver->tap(page->collectionViewOfActivityEnd->cellForItemAtIndexPath(IndexPath{0, 1})));
        QVERIFY(driver->waitForTopPage("ActivityDetailGen"));
        QCOMPARE(qobject_cast<ActivityDetailGen *>(driver->topPage())->currentActivity->ActivityId, quint64(3));
        driver->navigation()->popViewControllerAnimated(false);
        QVERIFY(driver->waitForTopPage("ActivityIndexGen"));
    }

    // A slider item opens by its table type: 103 the activity by id, 0 its address in the
    // in-app web page, 101 and an unknown id nothing.
    void sliderTaps()
    {
        portal->replyJson("pic_slider", "list", slidersJson({slider(11, 103, 42), slider(12, 0, 0, "http://x.test/a.html"),
                                                             slider(13, 101, 9)}));
        portal->replyJson("activity", "list_of_channel", activities(0, 0));
        QVERIFY(open<ActivityIndexGen>());
        QVERIFY(driver->waitFor([&] { return index()->collectionViewOfActivityEnd; }));
        ActivityIndexGen *page = index();
        // A throwaway button carries the slider id as its tag; the handler is called directly, and
        // the events are processed so any push happens before the next press.
        auto press = [&](qint64 tag) {
            Button button;
            button.setTag(tag);
            page->btnClickOfPicSlider1(&button);
            QCoreApplication::processEvents();
        };
        // 13 is type 101, 99 is not in the list, and 0 matches no slider; none of them pushes a
        // page.
        press(13);
        press(99);
        press(0);
        QVERIFY(driver->waitForIdle(100));
        QCOMPARE(driver->stack(), QStringList({"RootPage", "ActivityIndexGen"}));
        press(11);
        QVERIFY(driver->waitForTopPage("ActivityDetailGen"));
        auto *detail = qobject_cast<ActivityDetailGen *>(driver->topPage());
        // Type 103 opens by the table id 42 with no record, so the detail page must load it
        // itself.
        QCOMPARE(detail->currentActivityId, quint64(42));
        QVERIFY(!detail->currentActivity);
        driver->navigation()->popViewControllerAnimated(false);
        QVERIFY(driver->waitForTopPage("ActivityIndexGen"));
        press(12);
        // Type 0 opens the slider's address in the in-app web page.
        QVERIFY(driver->waitFor([&] { return qobject_cast<InnerWebView *>(driver->topPage()); }));
        QCOMPARE(qobject_cast<InnerWebView *>(driver->topPage())->webUrl, QStringLiteral("http://x.test/a.html"));
    }

    // Either request failing, the page still comes out from under its cover with what came;
    // an empty answer gives an empty row that a tap leaves alone.
    void indexFailures_data()
    {
        QTest::addColumn<bool>("sliderFails");
        QTest::newRow("slider fails") << true;
        QTest::newRow("activities fail") << false;
    }
    void indexFailures()
    {
        QFETCH(bool, sliderFails);
        // Only one of the two answers is scripted, so the other request gets the stub's 404.
        if (sliderFails)
            portal->replyJson("activity", "list_of_channel", activities(0, 0));
        else
            portal->replyJson("pic_slider", "list", slidersJson({}));
        QVERIFY(open<ActivityIndexGen>());
        QVERIFY(driver->waitFor([&] { return index()->collectionViewOfActivityEnd; }));
        QVERIFY(!index()->viewOfLoading->isShown());
        QCOMPARE(index()->collectionViewOfActivityEnd->numberOfItemsInSection(0), 0);
        // With no in-progress activity the band still shows a row, and tapping it pushes nothing.
        QVERIFY(driver->tapRow(index()->tableViewOfActivity1, IndexPath{0, 0}));
        QVERIFY(driver->waitForIdle(100));
        QCOMPARE(driver->stack(), QStringList({"RootPage", "ActivityIndexGen"}));
    }

    // MARK: screenshots

    void screenshots_data() { PageDriver::addScreenRows(); }
    void screenshots()
    {
        QFETCH(ScreenClass, screen);
        const QString size = screen.size();
        // Three states: a filled list, the empty text after a pull-down, and the login button
        // after logout.
        QVERIFY(openFilled(6, screen));
        QVERIFY(driver->waitForIdle(200));
        QVERIFY(PageTestKit::screenshotShowing(*driver, "useractivities-" + size, {"tableViewOfActivity"}));
        replyUser(activities(0, 0));
        table()->headerBeginRefreshing();
        QVERIFY(driver->waitFor([&] { return listed(0); }));
        QVERIFY(driver->waitForIdle(200));
        QVERIFY(PageTestKit::screenshotShowing(*driver, "useractivities-empty-" + size, {"labelEmpty"}));
        // After logout a fresh list shows only the login button.
        UserData().Logout();
        QVERIFY(open<UserActivityListGen>(screen));
        QVERIFY(PageTestKit::screenshotShowing(*driver, "useractivities-login-" + size, {"btnLogin"}));
    }
};

QTEST_MAIN(TestActivityLists)
#include "tst_activitylists.moc"
