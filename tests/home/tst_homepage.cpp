// The home page driven as a person uses it, against the portal stub: the splash and its
// countdown, the start order of the requests, the cache-age rule, the geometry, and the ways a
// load ends (answers, failures).
#include "CustomNavigationController.h"
#include "HomePageFixture.h"
#include "Log.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>

using PageTestKit::frame;

class TestHomePage : public QObject, public HomePageFixture
{
    Q_OBJECT

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void splashChannelByHour_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<quint64>("channel");
        QTest::newRow("00:00") << 0 << 0 << quint64(100445);
        QTest::newRow("05:59") << 5 << 59 << quint64(100445);
        QTest::newRow("06:00") << 6 << 0 << quint64(203);
        QTest::newRow("11:59") << 11 << 59 << quint64(203);
        QTest::newRow("12:00") << 12 << 0 << quint64(100444);
        QTest::newRow("17:59") << 17 << 59 << quint64(100444);
        QTest::newRow("18:00") << 18 << 0 << quint64(100445);
        QTest::newRow("23:59") << 23 << 59 << quint64(100445);
    }
    void splashChannelByHour()
    {
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(quint64, channel);
        Clock::setNow(QDateTime(QDate(2026, 12, 12), QTime(hour, minute)));
        m_portal->reply("pic_slider", "list", ScriptedReply{200, "text/html", QByteArray(), 0, true});
        start();
        const auto first = m_driver->waitForRequest("pic_slider", "list");
        QVERIFY(first);
        QCOMPARE(m_portal->requests().first().f(), QStringLiteral("list"));
        QCOMPARE(first->queryValue("channel_id"), QString::number(channel));
        QCOMPARE(first->queryValue("top"), QStringLiteral("10"));
    }

    void coldStartWaitsForTheSplashAnswer()
    {
        scriptPortal();
        // The splash answer comes late: nothing else is asked for meanwhile.
        QFile splash(PortalStub::fixturesDir() + "/pic_slider/list@channel_id=203.json");
        QVERIFY(splash.open(QIODevice::ReadOnly));
        m_portal->reply("pic_slider", "list", ScriptedReply{200, "text/html", splash.readAll(), 400, false});
        start();
        QVERIFY(m_driver->waitForRequest("pic_slider", "list"));
        QVERIFY(!m_driver->waitFor([this] { return m_portal->requestCount() > 1; }, 250));
        QVERIFY(!m_home->findChild<QWidget *>("contentView"));

        // Columns and channels go out together, once the splash has answered.
        QVERIFY(m_driver->waitFor([this] { return loadEnded() && rowsOf("tableView1") == 11; }));
        const QStringList sent = functions(m_portal->requests());
        QCOMPARE(sent.first(), QStringLiteral("pic_slider/list"));
        QCOMPARE(QSet<QString>(sent.begin() + 1, sent.begin() + 3),
                 (QSet<QString>{"client_column/list_of_site", "channel/list_by_site_id"}));
        QCOMPARE(m_portal->requestsOf("client_column", "list_of_site").first().queryValue("site_id"), "7");
        QCOMPARE(m_portal->requestsOf("channel", "list_by_site_id").first().queryValue("top"), "100");

        // Every column's first page, ten a page; two channels in one request, in their order.
        QVERIFY(m_driver->waitFor([this] { return m_portal->requestsOf("document_news", "list_of_channel").size() >= 3; }));
        QCOMPARE(m_portal->requestsOf("document_news", "list_of_channels").first().queryValue("channel_id"),
                 QStringLiteral("100003,100004"));
        for (const RecordedRequest &news : m_portal->requests()) {
            if (news.mod() == "document_news") {
                QCOMPARE(news.queryValue("p"), QStringLiteral("1"));
                QCOMPARE(news.queryValue("ps"), QStringLiteral("10"));
            }
        }

        // Six columns in a pager six screens wide; table 1 on column 0, table 3 on column 1.
        const double W = 375;
        QCOMPARE(m_driver->find<ScrollView>("scrollViewOfRoot")->contentSize().width(), 6 * W);
        QCOMPARE(frame(m_driver->find("viewOfList1")).x(), 0.0);
        QCOMPARE(frame(m_driver->find("viewOfList3")).x(), W);
        QCOMPARE(frame(m_driver->find("viewOfList2")).x(), 2 * W);
        QCOMPARE(shownTable()->objectName(), QStringLiteral("tableView1"));
        QCOMPARE(titleAt(shownTable(), 1), kSiteFirst);
        // The right neighbour has its column's rows, under the current column's slider row.
        QVERIFY(m_driver->waitFor([this] { return rowsOf("tableView3") == 7; }));
    }

    void cacheAgeRule_data()
    {
        QTest::addColumn<int>("age");
        QTest::addColumn<bool>("dropped");
        QTest::newRow("none stored") << -1 << false;
        QTest::newRow("7200 s") << 7200 << false;
        QTest::newRow("7201 s") << 7201 << true;
    }
    void cacheAgeRule()
    {
        QFETCH(int, age);
        QFETCH(bool, dropped);
        if (age >= 0)
            UserDefaults::setObject(DefaultGenV2::RefreshCacheTimeKey, Clock::now().addSecs(-age));
        for (const char *folder : {"channel", "document_news", "pic_slider", "client_column"})
            FileCache::Set(folder, "kept", "1");
        m_portal->reply("pic_slider", "list", ScriptedReply{200, "text/html", QByteArray(), 0, true});
        start();
        for (const char *folder : {"channel", "document_news", "pic_slider", "client_column"})
            QCOMPARE(FileCache::HasCached(folder, "kept"), !dropped);
        QCOMPARE(UserDefaults::objectForKey(DefaultGenV2::RefreshCacheTimeKey).toDateTime(), Clock::now());
    }

    void warmStartAnswersFromTheCache()
    {
        scriptPortal();
        startAndSettle();
        QVERIFY(m_driver->waitFor([this] { return m_portal->requestsOf("document_news", "list_of_channels").size() >= 2; }));
        m_driver.reset();
        m_portal->clearRequests();

        // A minute later: splash, columns and channels come from the cache; only the current
        // column, whose caches the pull-down drops, is asked again.
        Clock::advance(60);
        startAndSettle();
        QVERIFY(m_driver->waitForRequest("document_news", "list_of_site"));
        const QStringList sent = functions(m_portal->requests());
        QVERIFY2(!sent.contains("client_column/list_of_site"), qPrintable(sent.join(' ')));
        QVERIFY(!sent.contains("channel/list_by_site_id"));
        QVERIFY(sent.contains("document_news/list_of_site"));
    }

    void aFailedSplashStillLoadsTheHomePage_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("server error") << 500 << QByteArray("oops");
        QTest::newRow("empty answer") << 200 << QByteArray();
        QTest::newRow("not JSON") << 200 << QByteArray("<html>busy</html>");
    }
    void aFailedSplashStillLoadsTheHomePage()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        scriptPortal();
        m_portal->reply("pic_slider", "list", ScriptedReply{status, "text/html", body, 0, false});
        start();
        QVERIFY(m_driver->waitFor([this] { return m_home->findChild<TableView *>("tableView1"); }));
        QVERIFY(m_driver->find("customView"));
        QVERIFY(!m_driver->isShowing("pagePhotosViewOfOpenAd"));
    }

    // A failed news request of the current load takes the cover down and ends the pull: the page
    // is not covered for good, and a pull-down asks again.
    void aFailedLoadEndsTheCover()
    {
        scriptPortal();
        m_portal->reply("document_news", "list_of_site", ScriptedReply{500, "text/html", "busy", 0, false});
        start();
        // The column's news is asked for and fails; the cover goes. (The start asks for the
        // first column twice, by its prefetch and by its refresh; on a loaded machine only one
        // of the two has been seen at the portal, so one is what is waited for.)
        QVERIFY(m_driver->waitFor([this] { return !m_portal->requestsOf("document_news", "list_of_site").isEmpty(); }));
        QVERIFY(m_driver->waitFor([this] { return loadEnded(); }, 45000));
        QCOMPARE(rowsOf("tableView1"), 0);
        skipSplash();

        QVERIFY(m_portal->replyFixture("document_news", "list_of_site", "document_news/list_of_site.json"));
        QVERIFY(m_driver->drag("tableView1", QPointF(0, 300), 300));
        QVERIFY(m_driver->waitFor([this] { return rowsOf("tableView1") == 11 && loadEnded(); }));
    }

    // Started with the portal answering nothing but errors, the home page says so over an empty
    // list. A pull-down, or a return to the foreground, asks again for what the start asks, each
    // once; with the portal back the columns, their news and the channel menu come.
    void aFailedStartIsAskedAgain_data()
    {
        QTest::addColumn<bool>("foreground");
        QTest::newRow("pull-down") << false;
        QTest::newRow("foreground") << true;
    }
    void aFailedStartIsAskedAgain()
    {
        QFETCH(bool, foreground);
        Log::Capture log;
        m_portal->replyPath("/default.php", ScriptedReply{500, "text/html", "down", 0, false});
        start(PageDriver::Narrow);
        // Both failures have reached the page (it logs each before it hears of it).
        QVERIFY(m_driver->waitFor([&] {
            return log.contains("mod=channel f=list_by_site_id") && m_home->loadFailedLabel()
                   && m_home->loadFailedLabel()->isVisible();
        }));
        skipSplash();
        QVERIFY(m_driver->waitForIdle());
        QVERIFY(PageTestKit::canBeSeen(m_home->loadFailedLabel()));
        QCOMPARE(m_portal->requestsOf("client_column", "list_of_site").size(), 1);
        QCOMPARE(m_portal->requestsOf("channel", "list_by_site_id").size(), 1);
        QCOMPARE(rowsOf("tableViewOfLeftChannel"), 0);

        scriptPortal(); // the functions' answers come before the path's errors
        if (foreground) {
            HomeApplicationParts parts;
            parts.refreshHomePage(m_home);
        } else {
            QVERIFY(m_driver->drag("tableView1", QPointF(0, 300), 300));
        }
        QVERIFY(m_driver->waitForRequest("client_column", "list_of_site", 2));
        QVERIFY(m_driver->waitForRequest("channel", "list_by_site_id", 2));
        QVERIFY(m_driver->waitFor([this] { return loadEnded() && rowsOf("tableView1") == 11; }));
        QVERIFY(m_driver->waitFor([this] { return rowsOf("tableViewOfLeftChannel") > 0; }));
        QVERIFY(!m_home->loadFailedLabel()->isVisible());
        auto startAsked = [this] {
            return m_portal->requestsOf("client_column", "list_of_site").size()
                   + m_portal->requestsOf("channel", "list_by_site_id").size();
        };
        QVERIFY(!m_driver->waitFor([&] { return startAsked() != 4; }, 300));

        // A start that is whole asks nothing of it again.
        m_portal->clearRequests();
        QVERIFY(m_driver->waitFor([this] { return loadEnded(); }));
        QVERIFY(m_driver->drag("tableView1", QPointF(0, 300), 300));
        QVERIFY(m_driver->waitForRequest("document_news", "list_of_site"));
        QVERIFY(!m_driver->waitFor([&] { return startAsked() != 0; }, 300));
    }

    void aColumnWithASplashChannelLoadsTheColumnsOnce()
    {
        // Its slider answers are the column's, not a new splash: the columns are asked once.
        scriptPortal();
        m_portal->replyJson("client_column", "list_of_site",
                            columnsAnswer({{301, 0, 203, 100002, 0}, {302, 0, 0, 100003, 1}}));
        start();
        QVERIFY(m_driver->waitFor([this] { return loadEnded() && rowsOf("tableView1") == 7; }));
        QVERIFY(!m_driver->waitFor([this] { return m_portal->requestsOf("client_column", "list_of_site").size() > 1; }, 300));
        auto *slider = shownTable()->findChild<PicSliderView *>();
        QVERIFY(slider);
        QCOMPARE(slider->pageCount(), 2);
    }

    void aWaitingPushSkipsTheSplash_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("news push") << "1";
        QTest::newRow("other type") << "2";
    }
    void aWaitingPushSkipsTheSplash()
    {
        QFETCH(QString, type);
        scriptPortal();
        UserDefaults::setObject("table_type", type);
        UserDefaults::setObject("table_id", "987");
        start();
        QVERIFY(m_driver->waitForRequest("client_column", "list_of_site"));
        QVERIFY(m_driver->waitFor([this] { return loadEnded(); }));
        // Sliders of the columns only, no splash.
        for (const RecordedRequest &slider : m_portal->requestsOf("pic_slider", "list"))
            QVERIFY(!DefaultGenV2::isOpenAdChannel(slider.queryValue("channel_id").toULongLong()));
        QVERIFY(functions(m_portal->requests()).mid(0, 2).contains("client_column/list_of_site"));
        QVERIFY(!UserDefaults::hasKey("table_type"));
        QVERIFY(!UserDefaults::hasKey("table_id"));
        QVERIFY(!m_driver->isShowing("pagePhotosViewOfOpenAd"));
    }

    void countdownAndSkip()
    {
        MainQueue::setTimeScale(0.2);
        scriptPortal();
        start();
        QVERIFY(m_driver->waitFor([this] { return m_driver->isShowing("pagePhotosViewOfOpenAd"); }));
        auto *label = m_driver->find<Label>("timeLabel");
        QVERIFY(label);
        // The label counts 4, 3, 2, 1, one a second.
        QVERIFY(m_driver->waitFor([label] { return label->text() == "4"; }));
        QVERIFY(m_driver->waitFor([label] { return label->text() == "3"; }));
        QCOMPARE(frame(m_driver->find("skipOpenAd")), QRectF(375 - 70, 30, 50, 50));

        // Skip: both go, the timer runs on to its end.
        QVERIFY(m_driver->tap("skipOpenAd"));
        QVERIFY(!m_driver->isShowing("pagePhotosViewOfOpenAd"));
        QVERIFY(!label->parentWidget());
        auto *timer = m_home->findChild<QTimer *>("timer");
        QVERIFY(timer && timer->isActive());
        QVERIFY(m_driver->waitFor([timer] { return !timer->isActive(); }));
    }

    // The splash is shown over the navigation stack, which outlives the home page.
    void theSplashGoesWithItsPage()
    {
        MainQueue::setTimeScale(1);
        scriptPortal();
        m_driver = std::make_unique<PageDriver>(PageDriver::Wide, m_portal.get());
        m_home = new DefaultGenV2;
        QVERIFY(m_driver->openPushed(m_home));
        QVERIFY(m_driver->waitFor([this] { return m_driver->isShowing("pagePhotosViewOfOpenAd"); }));
        QPointer<QWidget> splash = m_driver->find("pagePhotosViewOfOpenAd");
        QPointer<QWidget> label = m_driver->find("timeLabel");

        m_driver->navigation()->popViewControllerAnimated(false);
        QVERIFY(m_driver->waitFor([&] { return !m_home && !splash && !label; }));
        QVERIFY(m_driver->waitForTopPage("RootPage"));
    }

    void splashTaps()
    {
        scriptPortal();
        MainQueue::setTimeScale(1);
        m_portal->replyJson("pic_slider", "list",
                            sliderAnswer({{901, m_portal->baseUrl() + "/h/ad.html"}, {902, QString()}}));
        start();
        QVERIFY(m_driver->waitFor([this] { return m_driver->isShowing("pagePhotosViewOfOpenAd"); }));

        // A picture without an address holds the splash: the countdown stops and its label goes.
        QVERIFY(m_driver->drag("pagePhotosViewOfOpenAd", QPointF(-250, 0), 300, PageDriver::Lift::Moving));
        auto *splash = m_driver->find<PagePhotosView>("pagePhotosViewOfOpenAd");
        QVERIFY(m_driver->waitFor([splash] { return splash->scrollView()->contentOffset().x() == 375; }));
        QWidget *held = splash->imageViews.at(1);
        QVERIFY(held);
        QVERIFY(m_driver->tap(held->findChild<Button *>("openAdPicture")));
        QVERIFY(m_driver->waitFor([this] { return !m_home->findChild<QTimer *>("timer"); }));
        QVERIFY(!m_driver->isShowing("timeLabel"));
        QVERIFY(m_driver->isShowing("pagePhotosViewOfOpenAd"));

        // A picture with an address removes the splash and opens the page.
        QVERIFY(m_driver->drag("pagePhotosViewOfOpenAd", QPointF(250, 0), 300, PageDriver::Lift::Moving));
        QVERIFY(m_driver->waitFor([splash] { return splash->scrollView()->contentOffset().x() == 0; }));
        Button *linked = splash->imageViews.at(0)->findChild<Button *>("openAdPicture");
        QVERIFY(m_driver->tap(linked));
        QVERIFY(!linked->isEnabled());
        QVERIFY(m_driver->waitForTopPage("InnerWebView"));
        QVERIFY(!splash->parentWidget());
        auto *web = qobject_cast<InnerWebView *>(m_driver->topPage());
        QVERIFY(web->webUrl.startsWith(m_portal->baseUrl() + "/h/ad.html"));
        QVERIFY(web->webTitle.isEmpty());
    }

    void geometryByScreenClass_data()
    {
        QTest::addColumn<ScreenClass>("screen");
        QTest::addColumn<double>("T");
        QTest::addColumn<double>("B");
        QTest::addColumn<double>("S");
        QTest::newRow("wide") << PageDriver::Wide << 44.0 << 45.0 << 20.0;
        QTest::newRow("narrow, system 7+") << PageDriver::Narrow << 40.0 << 40.0 << 20.0;
        QTest::newRow("narrow, older") << PageDriver::NarrowOld << 35.0 << 35.0 << 0.0;
    }
    void geometryByScreenClass()
    {
        QFETCH(ScreenClass, screen);
        QFETCH(double, T);
        QFETCH(double, B);
        QFETCH(double, S);
        scriptPortal();
        startAndSettle(screen);
        const double W = screen.points.width();
        const double H = screen.points.height();
        const bool wide = W > 320;
        QCOMPARE(frame(m_driver->find("buttonOfTopLeft")), QRectF(0, S, T, T));
        // The newspaper button does not look like the channel menu's button at the foot: the
        // two pictures' shapes, at one size, differ over much of their ink.
        const auto shape = [](const QImage &picture) {
            return picture.scaled(44, 44, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_Alpha8);
        };
        const QImage paper = shape(m_driver->find<Button>("buttonOfTopLeft")->image());
        const QImage menu = shape(m_driver->find<Button>("btnBot1")->image());
        QVERIFY(!paper.isNull() && !menu.isNull());
        int inked = 0, apart = 0;
        for (int y = 0; y < 44; ++y)
            for (int x = 0; x < 44; ++x) {
                const bool a = qAlpha(paper.pixel(x, y)) > 96, b = qAlpha(menu.pixel(x, y)) > 96;
                inked += a || b;
                apart += a != b;
            }
        QVERIFY2(apart > inked / 2, qPrintable(QString("%1 of %2 inked points differ").arg(apart).arg(inked)));
        QCOMPARE(frame(m_driver->find("buttonOfTop2")), QRectF(T - 5, S, 5, T));
        QCOMPARE(frame(m_driver->find("collectionViewOfNav")), QRectF(T, S, W - 2 * T - 5, T));
        QCOMPARE(frame(m_driver->find("buttonOfTop7")), QRectF(W - T - 5, S, 5, T));
        QCOMPARE(frame(m_driver->find("buttonOfTopRight")), QRectF(W - T, S, T, T));
        const QRectF pager = S > 0 ? QRectF(0, T + S, W, H - T - S - B) : QRectF(0, T, W, H - T - B - 20);
        QCOMPARE(frame(m_driver->find("scrollViewOfRoot")), pager);
        QCOMPARE(frame(m_driver->find("contentView")).y(), S > 0 ? 0.0 : -20.0);
        QCOMPARE(frame(m_driver->find("tableView1")), QRectF(0, 0, W, H - T - S - B));
        QCOMPARE(frame(m_driver->find("imageleft1")), QRectF(0, T + S, wide ? 180 : 120, wide ? 60 : 40));
        const double leftHeight = wide ? 60 : 40;
        QCOMPARE(frame(m_driver->find("tableViewOfLeftChannel")),
                 QRectF(0, T + S + leftHeight, wide ? 220 : 180, H - S - leftHeight - T));
        // The loading picture of the columns in sight, centred in their pages, behind the lists.
        auto *content = m_driver->find<ScrollView>("scrollViewOfRoot")->contentView();
        QList<double> placeholders;
        for (ImageView *view : content->findChildren<ImageView *>(Qt::FindDirectChildrenOnly))
            placeholders.append(frame(view).x());
        std::sort(placeholders.begin(), placeholders.end());
        QCOMPARE(placeholders, (QList<double>{W / 4, W / 4 + W}));
        for (ImageView *view : content->findChildren<ImageView *>(Qt::FindDirectChildrenOnly))
            QCOMPARE(frame(view).adjusted(-frame(view).x(), 0, -frame(view).x(), 0),
                     QRectF(0, pager.height() / 2 - W / 4, W / 2, W / 2));
    }
};

int main(int argc, char *argv[])
{
    // The bottom bar and splash open web pages.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestHomePage test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_homepage.moc"
