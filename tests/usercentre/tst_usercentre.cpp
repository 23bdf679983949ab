// The user centre page: its header logged out and logged in, its menu rows and where they lead,
// clearing the cache, logging out, and screenshots of both states.
#include "ScreenshotCheck.h"
#include "UserCentreFixture.h"

#include "BaseGen.h"
#include "Button.h"
#include "FileCache.h"
#include "Folders.h"
#include "ImageDownloader.h"
#include "ImageView.h"
#include "InnerWebView.h"
#include "Label.h"
#include "Log.h"
#include "NotificationCenter.h"
#include "PageTestKit.h"
#include "Screen.h"
#include "ScrollView.h"
#include "UserCenterGen.h"
#include "UserFavoriteData.h"
#include "AlertView.h"
#include "UserLoginGen.h"
#include "UserRegisterGen.h"
#include "View.h"

#include <QDir>
#include <QFileInfo>
#include <QUrlQuery>

using PageTestKit::frame;

namespace {
// Lists every name in the caches folder, hidden ones included but not . and .., for comparing with
// what clearing should leave behind.
QStringList cacheEntries()
{
    return QDir(Folders::caches()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Maps a widget's top-left into its window, so frames under different parents and scroll offsets
// can be compared in one coordinate space.
QRectF inWindow(QWidget *w)
{
    return QRectF(w->mapTo(w->window(), QPoint(0, 0)), QSizeF(w->size()));
}

// Puts one entry into two FileCache tables and one file into the image downloader's disk folder,
// creating that folder first, so clearing has something of each kind to remove. A failed QVERIFY
// here only returns from this helper, not from the calling test.
void fillCaches()
{
    QVERIFY(FileCache::Set("document_news", "a", "1"));
    QVERIFY(FileCache::Set("user_favorite", "b", "2"));
    QDir().mkpath(ImageDownloader::shared().diskFolder());
    QFile picture(ImageDownloader::shared().diskPath("http://portal/p.jpg"));
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.write("jpeg");
}
}

class TestUserCentre : public QObject
{
    Q_OBJECT

    UserCentreFixture f;
    // A QPointer turns null once the page object is deleted, instead of dangling.
    QPointer<UserCenterGen> m_page;

    // Makes a fresh centre page on every call and pushes it through the fixture, which first drops
    // any earlier driver.
    bool openCentre(const ScreenClass &screen = PageDriver::Narrow)
    {
        m_page = new UserCenterGen;
        return f.open(m_page, screen);
    }
    bool showing(const char *name) const { return f.driver->isShowing(QLatin1String(name)); }
    Button *button(const char *name) const { return f.driver->find<Button>(QLatin1String(name)); }
    // Joins title, message and the comma-joined button titles with slashes, or returns an empty
    // string when no alert shows, so a whole alert is checked in one comparison.
    QString alertText() const
    {
        AlertView *alert = f.driver->alert();
        return alert ? alert->title() + "/" + alert->message() + "/" + alert->buttonTitles().join(",") : QString();
    }

private slots:
    void init() { QVERIFY(f.setUp()); }
    // The remover is cleared before tearDown, so a failing remover set up by clearCache never
    // reaches the next test.
    void cleanup()
    {
        FileCache::setEntryRemover(nullptr);
        f.tearDown();
    }

    // MARK: header

    void loggedOut()
    {
        QVERIFY(openCentre());
        QCOMPARE(f.driver->find<Label>("labelOfTitle")->text(), QStringLiteral("我的"));
        QVERIFY(showing("btnLogin") && showing("btnRegister"));
        QCOMPARE(button("btnLogin")->title(), QStringLiteral("登录  "));
        QCOMPARE(button("btnRegister")->title(), QStringLiteral("|   注册"));
        // The two buttons overlap by 50, below the 100-point avatar.
        QCOMPARE(frame(m_page->btnAvator), QRectF(110, 20, 100, 100));
        // The logged-out strip starts 5 below the avatar's bottom edge at 120 and spans the full
        // 320 width; the button frames are relative to it.
        QCOMPARE(frame(m_page->viewOfUserUnLogin), QRectF(0, 125, 320, 40));
        // Login spans 85 to 185 and register 135 to 235; together they run from 85 to 235, centred
        // on 160, half of 320.
        QCOMPARE(frame(m_page->btnLogin), QRectF(85, 5, 100, 20));
        QCOMPARE(frame(m_page->btnRegister), QRectF(135, 5, 100, 20));
        // Logged out, the logged-in header is hidden, and the logout button and user info hold
        // nothing.
        QVERIFY(!showing("viewOfUserLogined"));
        QVERIFY(!m_page->btnLogout);
        QVERIFY(!m_page->userInfo);
    }

    // The name shown is the first of UserName, UserMobile and UserEmail that is not empty.
    void loggedIn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("shown");
        QTest::newRow("user name") << "reader" << "13800138000" << "r@example.com" << "reader";
        QTest::newRow("mobile when no name") << "" << "13800138000" << "r@example.com" << "13800138000";
        QTest::newRow("email last") << "" << "" << "r@example.com" << "r@example.com";
        // An all-empty user still counts as logged in: the logged-in header shows, with an empty
        // name.
        QTest::newRow("nothing to show") << "" << "" << "" << "";
    }
    void loggedIn()
    {
        QFETCH(QString, name);
        QFETCH(QString, mobile);
        QFETCH(QString, email);
        QFETCH(QString, shown);
        // The user is stored before the page opens, so the page is built in its logged-in state.
        UserCentreFixture::storeUser(name, mobile, email);
        QVERIFY(openCentre());
        QVERIFY(showing("viewOfUserLogined"));
        QVERIFY(!showing("viewOfUserUnLogin"));
        QCOMPARE(m_page->labelUserName->text(), shown);
        QVERIFY(showing("btnLogout"));
        QCOMPARE(button("btnLogout")->title(), QStringLiteral("退出登录"));
    }

    // On the narrow screen the bottom edge of the content (568 - 60 - 34) would cover the last
    // row's lower part: the button stays on the scroll view's bottom edge, whole and in view,
    // and the rows scroll up clear of it.
    void logoutButtonInViewOnTheNarrowScreen()
    {
        UserCentreFixture::storeUser();
        QVERIFY(openCentre());
        ScrollView *scroll = m_page->scrollView;
        const QRectF visible = frame(scroll);
        // Precondition: by the row tops that rows() checks, the narrow rows end at 448 + 34 = 482,
        // past 508 − 34 = 474, so there really is an overlap to avoid.
        QVERIFY(UserCenterGen::lastRowBottom() > visible.height() - 34);
        const QRectF logout = inWindow(m_page->btnLogout);
        // The button is 34 high, flush with the scroll view's bottom edge, and 320 wide.
        QCOMPARE(logout, QRectF(0, visible.bottom() - 34, 320, 34));
        QVERIFY(inWindow(scroll).contains(logout));
        // The tap raises the logout confirmation; cancelling it keeps the user, so the rest of the
        // test runs logged in.
        QVERIFY(f.driver->tap("btnLogout"));
        QVERIFY(f.driver->waitFor([] { return !AlertView::visibleAlerts().isEmpty(); }));
        QVERIFY(f.driver->pressAlertButton(QStringLiteral("取消")));

        // Scrolled to the end, the last row lies wholly above the button.
        QCOMPARE(scroll->contentSize().height(), UserCenterGen::lastRowBottom() + 34);
        // Content height minus visible height is the largest offset, which scrolls to the very
        // end.
        scroll->setContentOffset(QPointF(0, scroll->contentSize().height() - visible.height()));
        // Waits until the new offset is laid out before positions are read.
        QVERIFY(f.driver->waitForIdle());
        Button *lastRow = button("btnAboutUs");
        QVERIFY(inWindow(lastRow).bottom() <= logout.top());
    }

    // On first view every menu row is whole on screen, the last one clear of the logout bar,
    // which stands whole on the screen's bottom edge.
    void rowsClearOfTheLogoutBar_data()
    {
        QTest::addColumn<ScreenClass>("screen");
        QTest::addColumn<bool>("loggedIn");
        // Four rows: each screen class crossed with logged in and logged out, named by screen size
        // and state.
        for (const ScreenClass &screen : {PageDriver::Narrow, PageDriver::Wide})
            for (const bool loggedIn : {true, false})
                QTest::addRow("%s, %s", qPrintable(screen.size()), loggedIn ? "logged in" : "logged out")
                    << screen << loggedIn;
    }
    void rowsClearOfTheLogoutBar()
    {
        QFETCH(ScreenClass, screen);
        QFETCH(bool, loggedIn);
        if (loggedIn)
            UserCentreFixture::storeUser();
        QVERIFY(openCentre(screen));
        // Layout must settle before frames are read in window coordinates.
        QVERIFY(f.driver->waitForIdle());
        const QRectF visible = inWindow(m_page->scrollView);
        // Rows are the title buttons' parents; the first and last menu rows stand for all the
        // others.
        const QRectF firstRow = inWindow(button("btnRecCode")->parentWidget());
        const QRectF lastRow = inWindow(button("btnAboutUs")->parentWidget());
        QVERIFY(visible.contains(firstRow) && visible.contains(lastRow));
        QCOMPARE(lastRow.height(), UserCenterGen::rowHeight());
        // Logged out, there is no bar to stay clear of, and the content is not scrolled at all.
        if (!loggedIn) {
            QVERIFY(!m_page->btnLogout);
            QCOMPARE(m_page->scrollView->contentOffset().y(), 0.0);
            return;
        }
        const QRectF logout = inWindow(m_page->btnLogout);
        // The bar is one row high, as wide as the screen, on its last row: on the 568-high narrow
        // screen with 34-point rows, y is 534.
        QCOMPARE(logout, QRectF(0, screen.points.height() - UserCenterGen::rowHeight(), screen.points.width(),
                                UserCenterGen::rowHeight()));
        QVERIFY(lastRow.bottom() <= logout.top());
        // The header's name stays in view above the rows.
        QVERIFY(visible.contains(inWindow(m_page->labelUserName)));
    }

    void logoutButtonOnTheBottomEdgeWhereItFits()
    {
        UserCentreFixture::storeUser();
        QVERIFY(openCentre(PageDriver::Wide));
        // 667 high, minus the 64-point navigation bar, minus the 40-point button, gives y 563 in
        // the scroll view; the rows already end above that, so nothing overlaps.
        QCOMPARE(frame(m_page->btnLogout), QRectF(0, 667 - 64 - 40, 375, 40));
        QVERIFY(frame(m_page->btnLogout).top() >= UserCenterGen::lastRowBottom());
    }

    // A login elsewhere tells the page through "ReloadUserInfo"; it shows the user at once,
    // with one logout button however often it is told.
    void loginWhileOpen()
    {
        QVERIFY(openCentre());
        UserCentreFixture::storeUser(QString(), QStringLiteral("13900000000"));
        NotificationCenter::defaultCenter().post(QStringLiteral("ReloadUserInfo"));
        NotificationCenter::defaultCenter().post(QStringLiteral("ReloadUserInfo"));
        // Lets anything the two notifications queued run before the header is read.
        QVERIFY(f.driver->waitForIdle());
        // The name is empty, so the mobile is shown.
        QCOMPARE(m_page->labelUserName->text(), QStringLiteral("13900000000"));
        QVERIFY(showing("btnLogout") && !showing("btnLogin"));
        // A second notification must not add a second logout button.
        QCOMPARE(m_page->findChildren<Button *>("btnLogout").size(), 1);
    }

    // MARK: rows

    void rows_data() { PageDriver::addScreenRows(); }
    void rows()
    {
        QFETCH(ScreenClass, screen);
        QVERIFY(openCentre(screen));
        // Wide means any width over 320, with 40-point rows against 34.
        const double W = screen.points.width();
        const bool wide = W > 320;
        const double H = wide ? 40 : 34;
        const QList<QPair<const char *, QString>> expected = {
            {"btnRecCode", "参与推广领航人活动"}, {"btnUserFavorite", "我的收藏"},
            {"btnUserComment", "我的评论"},       {"btnUserMyActivity", "我参加的活动"},
            {"btnUserMyForumTopic", "我发布的主题"}, {"btnUserMyForumPost", "我参与的主题"},
            {"btnConfig", "清空缓存"},            {"btnAboutUs", "关于我们 (v2.3.1)"}};
        // The header takes half the width plus 10, and each later group of rows adds 20 more gap.
        // At W 320 and H 34: the first row is at 170, the fourth at 160 + 30 + 102 = 292, the last
        // at 160 + 50 + 238 = 448.
        const QList<double> tops = {W / 2 + 10,         W / 2 + 10 + H,          W / 2 + 10 + 2 * H,
                                    W / 2 + 30 + 3 * H, W / 2 + 30 + 4 * H,      W / 2 + 30 + 5 * H,
                                    W / 2 + 50 + 6 * H, W / 2 + 50 + 7 * H};
        for (int i = 0; i < expected.size(); ++i) {
            Button *row = button(expected[i].first);
            QVERIFY(row);
            QCOMPARE(row->title(), expected[i].second);
            QCOMPARE(row->titleAlignment(), Qt::Alignment(Qt::AlignLeft));
            // Each title starts at 40, past the 20-point icon at x 10, and sits 1 inside its row
            // at top and bottom, so it is H − 2 high.
            QCOMPARE(frame(row), QRectF(40, 1, W, H - 2));
            QCOMPARE(frame(row->parentWidget()), QRectF(0, tops[i], W, H));
            auto *icon = f.driver->find<ImageView>(QString::fromLatin1(expected[i].first) + QStringLiteral("Icon"));
            // The icon is centred vertically: (34 − 20) / 2 = 7 on narrow rows and (40 − 20) / 2 =
            // 10 on wide ones.
            QCOMPARE(frame(icon), QRectF(10, wide ? 10 : 7, 20, 20));
            QVERIFY(!icon->image().isNull());
        }
        // The scroll view starts under the 60- or 64-point navigation bar and fills the rest of
        // the screen.
        QCOMPARE(frame(m_page->scrollView), QRectF(0, wide ? 64 : 60, W, screen.points.height() - (wide ? 64 : 60)));
    }

    // On a short screen the rows reach below the visible content: it scrolls to show them all.
    void shortScreenScrolls()
    {
        QVERIFY(openCentre(PageDriver::NarrowOld));
        // From y 35 with height 445 it ends at 480, the bottom of the old screen; the rows reach
        // 482 on this width, so the content is taller than the view.
        QCOMPARE(frame(m_page->scrollView), QRectF(0, 35, 320, 445));
        // Logged out, no button is added below the rows, so the content ends exactly at the last
        // row.
        QCOMPARE(m_page->scrollView->contentSize().height(), UserCenterGen::lastRowBottom());
        QVERIFY(m_page->scrollView->canScrollVertically());
        // Rows keep the narrow 34-point height, so the title button is 32 high.
        QCOMPARE(frame(button("btnConfig")), QRectF(40, 1, 320, 32));
    }

    // Every row leads somewhere, logged in or not; pages of later builds are named in the log.
    void routes_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("login") << "btnLogin" << "UserLoginGen" << "";
        QTest::newRow("register") << "btnRegister" << "UserRegisterGen" << "";
        QTest::newRow("favourites") << "btnUserFavorite" << "UserFavoriteListGen" << "";
        QTest::newRow("comments") << "btnUserComment" << "UserCommentListGen" << "";
        QTest::newRow("activities") << "btnUserMyActivity" << "UserActivityListGen" << "";
        QTest::newRow("topics") << "btnUserMyForumTopic" << "UserForumTopicListGen" << "";
        QTest::newRow("replies") << "btnUserMyForumPost" << "UserForumPostListGen" << "";
    }
    void routes()
    {
        QFETCH(QString, control);
        QFETCH(QString, page);
        QFETCH(QString, logLine);
        QVERIFY(openCentre());
        // Capturing starts before the tap, so only lines logged from the tap on are seen.
        Log::Capture log;
        QVERIFY(f.driver->tap(control));
        if (!page.isEmpty()) {
            QVERIFY(f.driver->waitForTopPage(page));
            // The new page sits directly on the centre, with the root page below it.
            QCOMPARE(f.driver->stack(), QStringList({"RootPage", "UserCenterGen", page}));
            // The login page carries the user centre's reference; registration none.
            if (auto *login = qobject_cast<UserLoginGen *>(f.driver->topPage()))
                QCOMPARE(login->UserLoginReference, 4);
            if (auto *registration = qobject_cast<UserRegisterGen *>(f.driver->topPage()))
                QCOMPARE(registration->UserRegisterReference, 0);
        } else {
            QVERIFY(f.driver->waitForIdle());
            QCOMPARE(log.lines().count(logLine), 1);
            QCOMPARE(f.driver->stack(), QStringList({"RootPage", "UserCenterGen"}));
        }
    }

    // The invitation page is the portal's own, so it carries the device id; the about page is
    // on the maker's site and goes as it is.
    void webPages_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("portalPage");
        QTest::newRow("invitation") << "btnRecCode" << "邀请码" << true;
        QTest::newRow("about") << "btnAboutUs" << "" << false;
    }
    void webPages()
    {
        QFETCH(QString, control);
        QFETCH(QString, title);
        QFETCH(bool, portalPage);
        QVERIFY(openCentre());
        QVERIFY(f.driver->tap(control));
        QVERIFY(f.driver->waitForTopPage("InnerWebView"));
        auto *web = qobject_cast<InnerWebView *>(f.driver->topPage());
        QVERIFY(web);
        QCOMPARE(web->webTitle, title);
        // Both pages carry the same refType.
        QCOMPARE(web->refType, quint64(1));
        if (portalPage) {
            const QUrl address(web->webUrl);
            QCOMPARE(address.toString(QUrl::RemoveQuery), f.base() + "/h/yaoqingma.html");
            const QUrlQuery query(address);
            // Exactly two query items: a non-empty device_id and a 32-character key_2. The whole
            // URL must equal what BaseGen appends to the same address, so the test holds whatever
            // the device id is.
            QCOMPARE(query.queryItems().size(), 2);
            QVERIFY(!query.queryItemValue("device_id").isEmpty());
            QCOMPARE(query.queryItemValue("key_2").size(), 32);
            QCOMPARE(web->webUrl, BaseGen::GenAppendStringOfUUIDForUrl(f.base() + "/h/yaoqingma.html"));
        } else {
            // The about page is a fixed path on the maker's site from the config, with no query.
            QCOMPARE(web->webUrl, QString(UserCentreFixture::MakerSite) + "/h/8/17.html");
        }
    }

    // MARK: clearing the cache

    void clearCache_data()
    {
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QString>("failing"); // an entry that will not go
        QTest::addColumn<QString>("alert");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("everything goes") << true << QString() << "操作成功/所有缓存文件已经成功清除！/返回"
                                         << QStringList();
        QTest::newRow("nothing there") << false << QString() << "操作完成/没有发现任何缓存文件！/返回"
                                       << QStringList();
        // Another entry removed after the failing one must not make the clearing a success.
        QTest::newRow("one entry stays") << true << "cache_time"
                                         << "操作未完成/有缓存文件未能清除，请稍后再试！/返回"
                                         << QStringList{"cache_time"};
    }
    void clearCache()
    {
        QFETCH(bool, filled);
        QFETCH(QString, failing);
        QFETCH(QString, alert);
        QFETCH(QStringList, left);
        // The nothing-there row skips filling, so clearing finds the caches empty.
        if (filled)
            fillCaches();
        // The remover refuses only the entry with the named file name and hands every other path
        // to the normal removal, so exactly one entry can be made to stay.
        if (!failing.isEmpty())
            FileCache::setEntryRemover([failing](const QString &path) {
                return QFileInfo(path).fileName() == failing ? false : FileCache::removeEntry(path);
            });
        QVERIFY(openCentre());
        QVERIFY(f.driver->tap("btnConfig"));
        // The confirmation comes first, with cancel and confirm as its two buttons.
        QCOMPARE(alertText(), QStringLiteral("确认/您确认要清除所有缓存吗？/取消,确认"));
        QCOMPARE(f.driver->alert()->tag(), UserCenterGen::ClearCacheAlertTag);
        // Confirming starts the clearing; the test then waits until an alert is showing to read
        // the result.
        QVERIFY(f.driver->pressAlertButton(QStringLiteral("确认")));
        QVERIFY(f.driver->waitFor([this] { return f.driver->alert(); }));
        QCOMPARE(alertText(), alert);
        // Only the refused entry remains; in the other rows the caches folder ends up empty.
        QCOMPARE(cacheEntries(), left);
        QVERIFY(f.driver->pressAlertButton(QStringLiteral("返回")));

        // Once emptied, the caches hold nothing more to clear, the downloader's folder included.
        if (left.isEmpty()) {
            // A second clearing right after must find nothing, so every kind filled earlier,
            // including picture files, was really removed.
            QVERIFY(f.driver->tap("btnConfig"));
            QVERIFY(f.driver->pressAlertButton(QStringLiteral("确认")));
            QVERIFY(f.driver->waitFor([this] { return f.driver->alert(); }));
            QCOMPARE(alertText(), QStringLiteral("操作完成/没有发现任何缓存文件！/返回"));
        }
    }

    void clearCacheCancelled()
    {
        fillCaches();
        // Records the entries before cancelling, to compare afterwards.
        const QStringList before = cacheEntries();
        QVERIFY(openCentre());
        QVERIFY(f.driver->tap("btnConfig"));
        QVERIFY(f.driver->pressAlertButton(QStringLiteral("取消")));
        QVERIFY(f.driver->waitForIdle());
        // Cancelling leaves no alert, and every entry stays on disk.
        QVERIFY(!f.driver->alert());
        QCOMPARE(cacheEntries(), before);
    }

    // A list read on its way when the reader clears the cache still reaches its page, but its
    // answer is not stored: stored, it would outlive the clearing, and the next read would not
    // ask the portal.
    void aReadOnItsWayWhenTheCacheIsClearedIsNotKept()
    {
        // A delegate that only counts how often a favourites answer reaches it.
        struct Favourites : UserFavoriteDataDelegate
        {
            int heard = 0;
            void ReturnUserFavoriteCollections(const UserFavoriteCollectionsPtr &, const UserInfoPtr &) override
            {
                ++heard;
            }
        } favourites;
        const UserInfoPtr user = UserCentreFixture::storeUser();
        // The portal answers the list with a success code and no favourites.
        f.portal->replyJson("user_favorite", "list", R"({"result_code":"1"})");
        // A site with id 7 on the stub's address, so the request reaches the stub.
        auto site = std::make_shared<Site>(Site{7, f.base(), {}, {}});
        QVERIFY(openCentre());
        QVERIFY(f.driver->tap("btnConfig"));
        AlertView *confirm = f.driver->alert();
        QVERIFY(confirm);

        // A table type of its own: nothing else stores under this name.
        auto loader = std::make_shared<UserFavoriteData>();
        loader->delegate.reset(&favourites);
        // Table type 99, page 1, 20 per page; the cache key checked below is built as
        // site_user_page_size_type.
        QCOMPARE(loader->GetList(site, user, 99, 1, 20, true), 0);
        // Confirmed before the answer can arrive: nothing runs the event loop in between.
        m_page->alertViewClickedButtonAtIndex(confirm, 1);
        // QTRY_COMPARE spins the event loop until the answer arrives.
        QTRY_COMPARE(favourites.heard, 1);
        QVERIFY(f.driver->waitForIdle());
        // The answer came after the clearing and must not have been stored under that key.
        QVERIFY(!FileCache::HasCached("user_favorite", "GetList_7_10001_1_20_99"));

        // The same read again must go back to the portal, which makes two requests in all.
        QCOMPARE(loader->GetList(site, user, 99, 1, 20, true), 0);
        QTRY_COMPARE(favourites.heard, 2);
        QCOMPARE(f.portal->requestsOf("user_favorite", "list").size(), 2);
    }

    // MARK: logging out

    void logout_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("loggedOut");
        QTest::newRow("confirmed") << "确认" << true;
        QTest::newRow("cancelled") << "取消" << false;
    }
    void logout()
    {
        QFETCH(QString, press);
        QFETCH(bool, loggedOut);
        UserCentreFixture::storeUser();
        QVERIFY(openCentre());
        QVERIFY(f.driver->tap("btnLogout"));
        QCOMPARE(alertText(), QStringLiteral("确认/您确认要退出吗？/取消,确认"));
        QCOMPARE(f.driver->alert()->tag(), UserCenterGen::LogoutAlertTag);
        QVERIFY(f.driver->pressAlertButton(press));
        QVERIFY(f.driver->waitForIdle());
        // A confirmed logout leaves no stored user; a cancelled one keeps it.
        QCOMPARE(!UserData().getUserInfo(), loggedOut);
        QCOMPARE(showing("btnLogin"), loggedOut);
        QCOMPARE(showing("btnLogout"), !loggedOut);
        // After a confirmed logout the page's logout button pointer is null; after a cancel it is
        // still there.
        QCOMPARE(bool(m_page->btnLogout), !loggedOut);
        // The rebuilt page works as before.
        QVERIFY(f.driver->tap("btnUserComment"));
        QVERIFY(f.driver->waitForTopPage("UserCommentListGen"));
    }

    // MARK: screenshots

    void screenshots_data() { PageDriver::addScreenRows(); }
    void screenshots()
    {
        QFETCH(ScreenClass, screen);
        QVERIFY(openCentre(screen));
        QVERIFY(f.driver->waitForIdle());
        // Each shot is taken only when the named widgets are showing.
        QVERIFY(PageTestKit::screenshotShowing(*f.driver, "usercentre-loggedout-" + screen.size(),
                                               {"viewOfUserUnLogin", "btnLogin"}));
        UserCentreFixture::storeUser();
        // The same open page changes to the logged-in state by notification, without being
        // reopened.
        NotificationCenter::defaultCenter().post(QStringLiteral("ReloadUserInfo"));
        QVERIFY(f.driver->waitForIdle());
        QVERIFY(PageTestKit::screenshotShowing(*f.driver, "usercentre-loggedin-" + screen.size(),
                                               {"labelUserName", "btnLogout"}));
    }
};

QTEST_MAIN(TestUserCentre)
#include "tst_usercentre.moc"
