#include "AppDelegate.h"
#include "Bundle.h"
#include "Button.h"
#include "Channel.h"
#include "ChannelLeftMenuCell.h"
#include "ClientColumn.h"
#include "Clock.h"
#include "CollectionView.h"
#include "CustomNavigationController.h"
#include "DefaultGenV2.h"
#include "Device.h"
#include "DocumentNewsListCell.h"
#include "FileCache.h"
#include "HomeApplicationParts.h"
#include "ImageView.h"
#include "InnerWebView.h"
#include "Label.h"
#include "LeftMenuView.h"
#include "Log.h"
#include "MainQueue.h"
#include "PageTestKit.h"
#include "PhoneWindow.h"
#include "PicSliderView.h"
#include "PortalStub.h"
#include "TableView.h"
#include "TestEnvironment.h"
#include "TopNavUICollectionViewCell.h"
#include "UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {
// One home column of a scripted answer.
struct Column
{
    int id;
    QString name;
    int mode;            // LoadDocumentNewsMode
    int sliderChannel;   // PicSliderChannelId
    int channel;         // DocumentNewsChannelId
    QString channels;    // DocumentNewsChannelIds
    int loadSite;        // LoadSiteId
    int index;           // CurrentIndex
};

QByteArray answer(const QString &module, const QString &list, const QJsonArray &records)
{
    QJsonObject inner;
    inner.insert(list, records);
    QJsonObject whole;
    whole.insert(QStringLiteral("result_code"), QStringLiteral("1"));
    whole.insert(module, inner);
    return QJsonDocument(whole).toJson(QJsonDocument::Compact);
}

QByteArray columnsAnswer(const QList<Column> &columns)
{
    QJsonArray records;
    for (const Column &c : columns) {
        records.append(QJsonObject{{"ClientColumnId", QString::number(c.id)},
                                   {"ClientColumnName", c.name},
                                   {"PicSliderChannelId", QString::number(c.sliderChannel)},
                                   {"LoadDocumentNewsMode", QString::number(c.mode)},
                                   {"DocumentNewsChannelId", QString::number(c.channel)},
                                   {"DocumentNewsChannelIds", c.channels},
                                   {"CurrentIndex", QString::number(c.index)},
                                   {"LoadSiteId", QString::number(c.loadSite)}});
    }
    return answer("client_column", "client_column_list", records);
}

// `count` documents numbered from `first`, all of one row layout.
QByteArray newsAnswer(int first, int count, int layout = 0, int iconType = 0)
{
    QJsonArray records;
    for (int n = first; n < first + count; ++n) {
        records.append(QJsonObject{{"DocumentNewsId", QString::number(n)},
                                   {"DocumentNewsTitle", QStringLiteral("新闻标题 %1").arg(n)},
                                   {"DocumentNewsIntro", QStringLiteral("摘要 %1").arg(n)},
                                   {"ShowMutiPicInClientList", QString::number(layout)},
                                   {"ClientIconType", QString::number(iconType)},
                                   {"ChannelName", QStringLiteral("本地")},
                                   {"ShowFullDate", QStringLiteral("2026-12-01 08:00:00")}});
    }
    return answer("document_news", "document_news_list", records);
}

QByteArray sliderAnswer(const QList<QJsonObject> &items)
{
    QJsonArray records;
    for (const QJsonObject &item : items)
        records.append(item);
    return answer("pic_slider", "pic_slider_list", records);
}

QJsonObject sliderItem(int id, int tableType = 101, int tableId = 1, const QString &url = QString())
{
    return QJsonObject{{"PicSliderId", QString::number(id)},
                       {"PicSliderTitle", QStringLiteral("幻灯 %1").arg(id)},
                       {"TableType", QString::number(tableType)},
                       {"TableId", QString::number(tableId)},
                       {"DirectUrl", url}};
}

QByteArray channelsAnswer()
{
    QJsonArray records;
    const QStringList names = {QStringLiteral("本地"), QStringLiteral("国内"), QStringLiteral("区县")};
    const QList<int> ids = {100002, 100003, 100076};
    for (int n = 0; n < ids.size(); ++n)
        records.append(QJsonObject{{"ChannelId", QString::number(ids[n])}, {"ChannelName", names[n]}});
    return answer("channel", "channel_list", records);
}

const QList<Column> &threeColumns()
{
    static const QList<Column> columns = {
        {201, QStringLiteral("头条"), 2, 100011, 0, QString(), 1, 0},
        {202, QStringLiteral("本地"), 0, 0, 100002, QString(), 0, 1},
        {203, QStringLiteral("国内"), 1, 0, 0, QStringLiteral("12,15"), 0, 2},
    };
    return columns;
}

QStringList functions(const QList<RecordedRequest> &requests)
{
    QStringList names;
    for (const RecordedRequest &request : requests)
        names.append(request.mod() + QLatin1Char('/') + request.f());
    return names;
}
}

class TestHomePage : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<PortalStub> m_portal;
    std::unique_ptr<PhoneWindow> m_window;
    QPointer<CustomNavigationController> m_nav;
    QPointer<DefaultGenV2> m_home;

    void writeConfig()
    {
        QFile config(m_env->root() + "/config.plist");
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(QString(R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>
            <key>SiteUrl</key><string>%1</string><key>SiteName</key><string>城市新闻网</string>
            <key>SiteId</key><string>7</string><key>RootUrl</key><string>%1</string>
            <key>DesKey</key><string>HJM#ptb7</string></dict></plist>)")
                         .arg(m_portal->baseUrl())
                         .toUtf8());
        config.close();
        Bundle::setConfigPath(config.fileName());
    }

    // The portal of a normal day: three columns, ten documents a page, sliders, channels.
    void scriptPortal(const QList<Column> &columns = threeColumns())
    {
        const QByteArray splash = sliderAnswer({sliderItem(901, 0, 0, m_portal->baseUrl() + "/h/ad.html")});
        m_portal->replyJson("pic_slider", "list", splash);
        m_portal->replyJson("client_column", "list_of_site", columnsAnswer(columns));
        m_portal->replyJson("channel", "list_by_site_id", channelsAnswer());
        m_portal->replyJson("document_news", "list_of_site", newsAnswer(1000, 10));
        m_portal->replyJson("document_news", "list_of_channel", newsAnswer(2000, 10));
        m_portal->replyJson("document_news", "list_of_channels", newsAnswer(3000, 10));
    }

    void start()
    {
        m_window = std::make_unique<PhoneWindow>(QRect(QPoint(0, 0), Device::screenSize()));
        m_home = new DefaultGenV2;
        m_nav = new CustomNavigationController(m_home);
        m_window->setRootPage(m_nav);
        m_nav->view();
        m_window->makeKeyAndVisible();
        QVERIFY(m_home->isViewLoaded());
    }

    // Started, splash answered, columns shown and the current column loaded.
    void startAndSettle()
    {
        start();
        QVERIFY(PageTestKit::waitFor([this] {
            return m_home->table(1) && m_home->isCurrentListLoaded() && m_home->isPicSliderCurrentLoaded()
                   && !m_home->loadingView()->parentWidget() && m_home->rowsOfTable(1).size() == 10;
        }));
    }

    QList<RecordedRequest> requestsOf(const QString &mod, const QString &f) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : m_portal->requests()) {
            if (request.mod() == mod && request.f() == f)
                found.append(request);
        }
        return found;
    }

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_portal = std::make_unique<PortalStub>();
        writeConfig();
        MainQueue::setTimeScale(0.01);
        Clock::setNow(QDateTime(QDate(2026, 12, 12), QTime(8, 30)));
    }

    void cleanup()
    {
        m_window.reset();
        m_portal.reset();
        Clock::setNow(QDateTime());
        MainQueue::setTimeScale(1);
        PageTestKit::useScreen(QSize(375, 667), "9.0");
        m_env.reset();
    }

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
        QVERIFY(m_portal->waitForRequests(1));
        const RecordedRequest first = m_portal->requests().first();
        QCOMPARE(first.mod() + "/" + first.f(), QStringLiteral("pic_slider/list"));
        QCOMPARE(first.queryValue("channel_id"), QString::number(channel));
        QCOMPARE(first.queryValue("top"), QStringLiteral("10"));
    }

    void coldStartWaitsForTheSplashAnswer()
    {
        scriptPortal();
        // The splash answer comes late: nothing else is asked for meanwhile.
        ScriptedReply slow{200, "text/html; charset=utf-8",
                           sliderAnswer({sliderItem(901, 0, 0, m_portal->baseUrl() + "/h/ad.html")}), 400, false};
        m_portal->reply("pic_slider", "list", slow);
        start();
        QVERIFY(m_portal->waitForRequests(1));
        QTest::qWait(200);
        QCOMPARE(functions(m_portal->requests()), QStringList{"pic_slider/list"});
        QVERIFY(!m_home->contentArea());

        QVERIFY(PageTestKit::waitFor([this] { return m_home->isCurrentListLoaded(); }));
        const QStringList sent = functions(m_portal->requests());
        // Columns and channels go out together, once the splash has answered.
        QCOMPARE(sent.first(), QStringLiteral("pic_slider/list"));
        QCOMPARE(QSet<QString>(sent.begin() + 1, sent.begin() + 3),
                 (QSet<QString>{"client_column/list_of_site", "channel/list_by_site_id"}));
        const RecordedRequest columns = requestsOf("client_column", "list_of_site").first();
        QCOMPARE(columns.queryValue("site_id"), QStringLiteral("7"));
        const RecordedRequest channels = requestsOf("channel", "list_by_site_id").first();
        QCOMPARE(channels.queryValue("top"), QStringLiteral("100"));

        // The prefetch asks every column's first page, ten a page; mode 1 asks both channels
        // in one request, in their order.
        QVERIFY(PageTestKit::waitFor([this] {
            return requestsOf("document_news", "list_of_channels").size() >= 1
                   && requestsOf("document_news", "list_of_channel").size() >= 1;
        }));
        const RecordedRequest several = requestsOf("document_news", "list_of_channels").first();
        QCOMPARE(several.queryValue("channel_id"), QStringLiteral("12,15"));
        for (const RecordedRequest &news : m_portal->requests()) {
            if (news.mod() == "document_news") {
                QCOMPARE(news.queryValue("p"), QStringLiteral("1"));
                QCOMPARE(news.queryValue("ps"), QStringLiteral("10"));
            }
        }
        QVERIFY(PageTestKit::waitFor([this] { return m_home->keptLists().size() == 3
                                                     && !m_home->keptLists().at(2)->ArrayList.isEmpty(); }));

        // Three tables in a pager three screens wide; table 1 on column 0, table 3 on column 1.
        const double W = Device::screenSize().width();
        QCOMPARE(m_home->pager()->contentSize().width(), 3 * W);
        QCOMPARE(PageTestKit::frame(m_home->listContainer(1)).x(), 0.0);
        QCOMPARE(PageTestKit::frame(m_home->listContainer(3)).x(), W);
        QCOMPARE(PageTestKit::frame(m_home->listContainer(2)).x(), 2 * W);
        QCOMPARE(m_home->currentColumn()->ClientColumnId, quint64(201));
        QVERIFY(PageTestKit::waitFor([this] { return m_home->rowsOfTable(3).size() == 10; }));
        QCOMPARE(m_home->rowsOfTable(3).first()->DocumentNewsId, quint64(2000));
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
        QVERIFY(PageTestKit::waitFor([this] { return m_home->keptLists().size() == 3
                                                     && !m_home->keptLists().at(2)->ArrayList.isEmpty(); }));
        QTest::qWait(100);
        m_window.reset();
        m_portal->clearRequests();

        // A minute later: splash, columns and channels come from the cache; only the current
        // column, whose caches the pull-down drops, is asked again.
        Clock::advance(60);
        start();
        QVERIFY(PageTestKit::waitFor([this] { return m_home->table(1) && m_home->isCurrentListLoaded(); }));
        QTest::qWait(200);
        const QStringList sent = functions(m_portal->requests());
        QVERIFY2(!sent.contains("client_column/list_of_site"), qPrintable(sent.join(' ')));
        QVERIFY(!sent.contains("channel/list_by_site_id"));
        QVERIFY(sent.contains("document_news/list_of_site"));
        QCOMPARE(m_home->rowsOfTable(1).size(), 10);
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
        QVERIFY(PageTestKit::waitFor([this] { return m_home->table(1) != nullptr; }));
        QVERIFY(m_home->slideOutContainer());
        QVERIFY(!m_home->openAdView() || !m_home->openAdView()->parentWidget());
    }

    void aColumnWithASplashChannelLoadsTheColumnsOnce()
    {
        // Its slider answers are the column's, not a new splash: the columns are asked once.
        QList<Column> columns = threeColumns();
        columns[0].sliderChannel = 203;
        scriptPortal(columns);
        startAndSettle();
        QTest::qWait(300);
        QCOMPARE(requestsOf("client_column", "list_of_site").size(), 1);
        QCOMPARE(m_home->keptLists().size(), 3);
        QVERIFY(m_home->sliderOfTable(1));
        QCOMPARE(m_home->sliderOfTable(1)->ArrayList.size(), 1);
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
        QVERIFY(m_portal->waitForRequests(1));
        QVERIFY(PageTestKit::waitFor([this] { return m_home->table(1) != nullptr; }));
        QVERIFY(requestsOf("pic_slider", "list").isEmpty()
                || requestsOf("pic_slider", "list").first().queryValue("channel_id") == "100011");
        QVERIFY(functions(m_portal->requests()).mid(0, 2).contains("client_column/list_of_site"));
        QVERIFY(!UserDefaults::hasKey("table_type"));
        QVERIFY(!UserDefaults::hasKey("table_id"));
        QVERIFY(!m_home->openAdView() || !m_home->openAdView()->parentWidget());
    }

    void countdownAndSkip()
    {
        MainQueue::setTimeScale(1);
        scriptPortal();
        start();
        QVERIFY(PageTestKit::waitFor([this] { return m_home->openAdView() && m_home->numberOfPages(0) == 1; }));
        QVERIFY(m_home->countdownLabel());
        // The label counts 4, 3, 2, 1, one a second.
        QTRY_COMPARE_WITH_TIMEOUT(m_home->countdownLabel()->text(), QStringLiteral("4"), 1500);
        QTRY_COMPARE_WITH_TIMEOUT(m_home->countdownLabel()->text(), QStringLiteral("3"), 1500);
        // Skip: both go, the timer runs on.
        QWidget *page = m_home->openAdView()->findChildren<Button *>().isEmpty() ? nullptr : m_home->openAdView();
        QVERIFY(page);
        Button *skip = nullptr;
        for (Button *button : m_home->openAdView()->findChildren<Button *>()) {
            if (button->tag() == -50)
                skip = button;
        }
        QVERIFY(skip);
        const double W = Device::screenSize().width();
        QCOMPARE(PageTestKit::frame(skip), QRectF(W - 70, 30, 50, 50));
        skip->click();
        QVERIFY(!m_home->openAdView()->parentWidget());
        QVERIFY(!m_home->countdownLabel()->parentWidget());
        QVERIFY(m_home->isCountdownRunning());
        QTRY_VERIFY_WITH_TIMEOUT(!m_home->isCountdownRunning(), 4000);
    }

    void splashTaps()
    {
        scriptPortal();
        MainQueue::setTimeScale(1);
        m_portal->replyJson("pic_slider", "list",
                            sliderAnswer({sliderItem(901, 0, 0, m_portal->baseUrl() + "/h/ad.html"),
                                          sliderItem(902, 0, 0, QString())}));
        start();
        QVERIFY(PageTestKit::waitFor([this] { return m_home->openAdView() && m_home->numberOfPages(0) == 2; }));

        // A picture without an address holds the splash: the countdown stops and its label goes.
        QScopedPointer<QWidget> held(m_home->imageAtIndex(1, 0));
        Button *picture = nullptr;
        for (Button *button : held->findChildren<Button *>()) {
            if (button->tag() == 902)
                picture = button;
        }
        QVERIFY(picture);
        picture->click();
        QVERIFY(!m_home->isCountdownRunning());
        QVERIFY(!m_home->countdownLabel()->parentWidget());
        QVERIFY(m_home->openAdView()->parentWidget());

        // A picture with an address removes the splash, opens the page and cannot be tapped twice.
        QScopedPointer<QWidget> linked(m_home->imageAtIndex(0, 0));
        Button *withUrl = nullptr;
        for (Button *button : linked->findChildren<Button *>()) {
            if (button->tag() == 901)
                withUrl = button;
        }
        QVERIFY(withUrl);
        withUrl->click();
        QVERIFY(!withUrl->isEnabled());
        QVERIFY(!m_home->openAdView()->parentWidget());
        auto *web = qobject_cast<InnerWebView *>(m_nav->topViewController());
        QVERIFY(web);
        QVERIFY(web->webUrl.startsWith(m_portal->baseUrl() + "/h/ad.html"));
        QVERIFY(web->webTitle.isEmpty());
    }

    void geometryByScreenClass_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("system");
        QTest::addColumn<double>("T");
        QTest::addColumn<double>("B");
        QTest::addColumn<double>("S");
        QTest::newRow("wide") << QSize(375, 667) << "9.0" << 44.0 << 45.0 << 20.0;
        QTest::newRow("narrow, system 7+") << QSize(320, 568) << "8.0" << 40.0 << 40.0 << 20.0;
        QTest::newRow("narrow, older") << QSize(320, 480) << "6.1" << 35.0 << 35.0 << 0.0;
    }
    void geometryByScreenClass()
    {
        QFETCH(QSize, screen);
        QFETCH(QString, system);
        QFETCH(double, T);
        QFETCH(double, B);
        QFETCH(double, S);
        PageTestKit::useScreen(screen, system);
        scriptPortal();
        startAndSettle();
        const double W = screen.width();
        const double H = screen.height();
        const bool wide = W > 320;
        QCOMPARE(PageTestKit::frame(m_home->topLeftButton()), QRectF(0, S, T, T));
        QCOMPARE(PageTestKit::frame(m_home->topBar()), QRectF(T, S, W - 2 * T - 5, T));
        QCOMPARE(PageTestKit::frame(m_home->topRightButton()), QRectF(W - T, S, T, T));
        const QRectF pager = S > 0 ? QRectF(0, T + S, W, H - T - S - B) : QRectF(0, T, W, H - T - B - 20);
        QCOMPARE(PageTestKit::frame(m_home->pager()), pager);
        QCOMPARE(PageTestKit::frame(m_home->contentArea()).y(), S > 0 ? 0.0 : -20.0);
        QCOMPARE(PageTestKit::frame(m_home->table(1)), QRectF(0, 0, W, H - T - S - B));
        const double leftHeight = wide ? 60 : 40;
        QCOMPARE(PageTestKit::frame(m_home->channelTable()),
                 QRectF(0, T + S + leftHeight, wide ? 220 : 180, H - S - leftHeight - T));
        // The loading picture of every column, centred in its page, behind the lists.
        int placeholders = 0;
        for (ImageView *view : m_home->pager()->contentView()->findChildren<ImageView *>(Qt::FindDirectChildrenOnly)) {
            if (PageTestKit::frame(view) == QRectF(W / 4 + W * 2, pager.height() / 2 - W / 4, W / 2, W / 2))
                ++placeholders;
        }
        QCOMPARE(placeholders, 1);
    }

    void rowsAndHeightsByLayout_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("layout");
        QTest::addColumn<double>("height");
        // Separator top + 1 (normal, three pictures, big picture), + 10 (text only).
        QTest::newRow("320 normal") << QSize(320, 568) << 0 << 78.0;
        QTest::newRow("320 three pictures") << QSize(320, 568) << 1 << 117.6;
        QTest::newRow("320 big picture") << QSize(320, 568) << 2 << 150.0;
        QTest::newRow("320 text only") << QSize(320, 568) << 3 << 83.0;
        QTest::newRow("375 normal") << QSize(375, 667) << 0 << 93.0;
        QTest::newRow("375 text only") << QSize(375, 667) << 3 << 92.0;
    }
    void rowsAndHeightsByLayout()
    {
        QFETCH(QSize, screen);
        QFETCH(int, layout);
        QFETCH(double, height);
        PageTestKit::useScreen(screen, "9.0");
        scriptPortal();
        m_portal->replyJson("document_news", "list_of_site", newsAnswer(1000, 10, layout, 3));
        startAndSettle();
        TableView *table = m_home->table(1);
        // Column 0 has a slider: row 0 is the slider, rows 1 to 10 the documents.
        QCOMPARE(m_home->tableViewNumberOfRowsInSection(table, 0), 11);
        QVERIFY(qAbs(m_home->tableViewHeightForRowAtIndexPath(table, IndexPath{0, 1}) - height) < 0.01);
        QCOMPARE(m_home->tableViewHeightForRowAtIndexPath(table, IndexPath{0, 0}), screen.width() / 2.0);
        QVERIFY(!m_home->tableViewCellForRowAtIndexPath(table, IndexPath{0, 11}));
    }

    void normalRowBadge()
    {
        scriptPortal();
        startAndSettle();
        QList<DocumentNewsPtr> rows = m_home->rowsOfTable(1);
        QVERIFY(!rows.isEmpty());
        rows.first()->ClientIconType = 3;
        rows.at(1)->ClientIconType = 0;
        TableView *table = m_home->table(1);
        std::unique_ptr<DocumentNewsListCell> badged(
            static_cast<DocumentNewsListCell *>(m_home->tableViewCellForRowAtIndexPath(table, IndexPath{0, 1})));
        QVERIFY(badged->imageViewClientIcon->isVisibleTo(badged.get()));
        QVERIFY(!badged->labelChannelName->isVisibleTo(badged.get()));
        std::unique_ptr<DocumentNewsListCell> named(
            static_cast<DocumentNewsListCell *>(m_home->tableViewCellForRowAtIndexPath(table, IndexPath{0, 2})));
        QVERIFY(!named->imageViewClientIcon->isVisibleTo(named.get()));
        QVERIFY(named->labelChannelName->isVisibleTo(named.get()));
        QCOMPARE(named->labelChannelName->text(), QStringLiteral("本地"));
    }

    void sliderPageParts()
    {
        PageTestKit::useScreen(QSize(320, 568), "9.0"); // a 640 x 1136 screen mode
        scriptPortal();
        startAndSettle();
        auto items = std::make_shared<PicSliderCollections>();
        for (int n = 1; n <= 5; ++n) {
            auto item = std::make_shared<PicSlider>();
            item->PicSliderId = quint64(n);
            item->PicSliderTitle = QStringLiteral("标题%1").arg(n);
            items->ArrayList.append(item);
        }
        std::unique_ptr<QWidget> page(m_home->getViewOfPicSlider(items, 1, 0));
        QMap<qint64, Label *> labels;
        for (Label *label : page->findChildren<Label *>())
            labels.insert(label->tag(), label);
        QCOMPARE(labels.value(-30)->text(), QStringLiteral("2"));
        QCOMPARE(labels.value(-30)->textColor(), QColor(Qt::red));
        QCOMPARE(labels.value(-40)->text(), QStringLiteral("/5"));
        QCOMPARE(labels.value(-20)->font().pixelSize(), 13);
        QCOMPARE(page->findChildren<Button *>().first()->tag(), 2);
        // Past the end: a button without an item.
        std::unique_ptr<QWidget> none(m_home->getViewOfPicSlider(items, 7, 0));
        QCOMPARE(none->findChildren<Button *>().first()->tag(), 0);
    }

    void pullUpAndPullDown()
    {
        scriptPortal();
        startAndSettle();
        QCOMPARE(m_home->keptLists().at(0)->ArrayList.size(), 10);
        m_portal->replyJson("document_news", "list_of_site", newsAnswer(1010, 10));
        m_home->footerRefreshing();
        QVERIFY(PageTestKit::waitFor([this] { return m_home->keptLists().at(0)->ArrayList.size() == 20; }));
        QCOMPARE(requestsOf("document_news", "list_of_site").last().queryValue("p"), QStringLiteral("2"));
        QCOMPARE(m_home->rowsOfTable(1).at(10)->DocumentNewsId, quint64(1010));

        m_portal->replyJson("document_news", "list_of_site", newsAnswer(1000, 10));
        m_home->headerRereshing();
        QVERIFY(PageTestKit::waitFor([this] { return m_home->isCurrentListLoaded(); }));
        QCOMPARE(requestsOf("document_news", "list_of_site").last().queryValue("p"), QStringLiteral("1"));
        QCOMPARE(m_home->keptLists().at(0)->ArrayList.size(), 10);
    }

    void aLateAnswerKeepsItsOwnPage()
    {
        scriptPortal();
        startAndSettle();
        // Page 2 is slow; a pull-down meanwhile asks page 1 again. The late page 2 lands after
        // page 1 instead of wiping it, and a second copy of page 1 does not double it.
        ScriptedReply slow{200, "text/html; charset=utf-8", newsAnswer(1010, 10), 500, false};
        m_portal->reply("document_news", "list_of_site", slow);
        m_home->footerRefreshing();
        QVERIFY(PageTestKit::waitFor([this] { return requestsOf("document_news", "list_of_site").last()
                                                         .queryValue("p") == "2"; }));
        m_portal->replyJson("document_news", "list_of_site", newsAnswer(1000, 10));
        m_home->headerRereshing();
        QTest::qWait(900);
        const QList<DocumentNewsPtr> kept = m_home->keptLists().at(0)->ArrayList;
        QCOMPARE(kept.size(), 20);
        QCOMPARE(kept.first()->DocumentNewsId, quint64(1000));
        QCOMPARE(kept.at(10)->DocumentNewsId, quint64(1010));
    }

    void aNewsAnswerOutsideTheColumnsIsDropped()
    {
        scriptPortal();
        startAndSettle();
        auto list = std::make_shared<DocumentNewsCollections>();
        list->ArrayList.append(std::make_shared<DocumentNews>());
        const QList<DocumentNewsPtr> before = m_home->rowsOfTable(1);
        m_home->ReturnDocumentNewsCollectionsOfSite(list, 5, 1, nullptr);
        QCOMPARE(m_home->rowsOfTable(1), before);
    }

    void switchingByDragAndByTitle()
    {
        QList<Column> five;
        for (int n = 0; n < 5; ++n)
            five.append(Column{300 + n, QStringLiteral("栏目%1").arg(n), 0, 0, 100 + n, QString(), 0, n});
        scriptPortal(five);
        startAndSettle();
        const double W = Device::screenSize().width();
        ScrollView *pager = m_home->pager();

        // Swipe to column 1: table 3 is current at W, table 1 stays at 0, table 2 goes to 2W
        // with column 2 in load mode 2.
        pager->simulateDrag(QPointF(-W * 0.6, 0), 800);
        QVERIFY(PageTestKit::waitFor([&] { return m_home->loadModeOfCurrent() == 3; }));
        QCOMPARE(m_home->currentColumn()->CurrentIndex, qint64(1));
        QCOMPARE(PageTestKit::frame(m_home->listContainer(3)).x(), W);
        QCOMPARE(PageTestKit::frame(m_home->listContainer(1)).x(), 0.0);
        QCOMPARE(PageTestKit::frame(m_home->listContainer(2)).x(), 2 * W);
        QVERIFY(PageTestKit::waitFor([this] { return m_home->rowsOfTable(2).size() == 10; }));

        // And back: table 1 current at 0, table 3 at W.
        pager->simulateDrag(QPointF(W * 0.6, 0), 800);
        QVERIFY(PageTestKit::waitFor([&] { return m_home->loadModeOfCurrent() == 1; }));
        QCOMPARE(m_home->currentColumn()->CurrentIndex, qint64(0));
        QCOMPARE(PageTestKit::frame(m_home->listContainer(3)).x(), W);

        // A title tap on column 3: the current table moves there, its neighbours around it.
        m_home->collectionViewDidSelectItemAtIndexPath(m_home->topBar(), IndexPath{0, 3});
        QCOMPARE(m_home->currentColumn()->CurrentIndex, qint64(3));
        QCOMPARE(pager->contentOffset().x(), 3 * W);
        QCOMPARE(PageTestKit::frame(m_home->listContainer(1)).x(), 3 * W);
        QCOMPARE(PageTestKit::frame(m_home->listContainer(2)).x(), 2 * W);
        QCOMPARE(PageTestKit::frame(m_home->listContainer(3)).x(), 4 * W);
        // Its pull-down asks page 1 of column 3 afresh.
        QVERIFY(PageTestKit::waitFor([this] {
            const QList<RecordedRequest> asked = requestsOf("document_news", "list_of_channel");
            return !asked.isEmpty() && asked.last().queryValue("channel_id") == "103"
                   && asked.last().queryValue("p") == "1";
        }));

        // The current title is red and 2 points larger.
        std::unique_ptr<CollectionViewCell> current(
            m_home->collectionViewCellForItemAtIndexPath(m_home->topBar(), IndexPath{0, 3}));
        Label *title = static_cast<TopNavUICollectionViewCell *>(current.get())->labelTitle;
        QCOMPARE(title->textColor(), QColor(0xE0, 0x3E, 0x3C));
        std::unique_ptr<CollectionViewCell> other(
            m_home->collectionViewCellForItemAtIndexPath(m_home->topBar(), IndexPath{0, 2}));
        QCOMPARE(static_cast<TopNavUICollectionViewCell *>(other.get())->labelTitle->font().pixelSize() + 2,
                 title->font().pixelSize());
    }

    void pullingTheFirstColumnOpensTheMenu()
    {
        scriptPortal();
        startAndSettle();
        LeftMenuView *menu = m_home->slideOutContainer();
        QVERIFY(!menu->isOpen);
        m_home->scrollViewWillBeginDragging(m_home->pager());
        m_home->pager()->setContentOffset(QPointF(-59, 0));
        m_home->scrollViewWillEndDragging(m_home->pager(), QPointF(), nullptr);
        m_home->scrollViewDidEndDecelerating(m_home->pager());
        QVERIFY(!menu->isOpen);
        m_home->pager()->setContentOffset(QPointF(-61, 0));
        m_home->scrollViewWillEndDragging(m_home->pager(), QPointF(), nullptr);
        m_home->scrollViewDidEndDecelerating(m_home->pager());
        QVERIFY(menu->isOpen);
    }

    void channelMenu()
    {
        scriptPortal();
        startAndSettle();
        QVERIFY(PageTestKit::waitFor([this] { return m_home->leftChannels().size() == 3; }));
        TableView *menu = m_home->channelTable();
        HomeApplicationParts parts;
        AppDelegate app(&parts); // the selected channel lives on the application delegate
        m_home->tableViewDidSelectRowAtIndexPath(menu, IndexPath{0, 1});
        QCOMPARE(AppDelegate::shared()->currentSelectedChannelOfDocumentNews->ChannelId, quint64(100003));
        auto *row = static_cast<ChannelLeftMenuCell *>(m_home->tableViewCellForRowAtIndexPath(menu, IndexPath{0, 1}));
        QCOMPARE(row->labelChannelName->text(), QStringLiteral("    国内"));
        QCOMPARE(row->labelChannelName->textColor(), QColor(Qt::white));
        QVERIFY(row->imageViewArrow->isVisibleTo(row));
        auto *plain = static_cast<ChannelLeftMenuCell *>(m_home->tableViewCellForRowAtIndexPath(menu, IndexPath{0, 0}));
        QCOMPARE(plain->labelChannelName->textColor(), QColor(0x66, 0x66, 0x66));
        QVERIFY(!plain->imageViewArrow->isVisibleTo(plain));
        QCOMPARE(PageTestKit::frame(plain).height(), 45.0);
    }

    void bottomBarPages()
    {
        scriptPortal();
        startAndSettle();
        m_home->btnClickOfBot2(nullptr);
        auto *web = qobject_cast<InnerWebView *>(m_nav->topViewController());
        QVERIFY(web);
        QCOMPARE(web->webTitle, QStringLiteral("政务"));
        QVERIFY(web->webUrl.startsWith(m_portal->baseUrl() + "/h/zhengwu.html"));
        m_nav->popToRootViewControllerAnimated(false);
        m_home->btnClickOfBot4(nullptr);
        web = qobject_cast<InnerWebView *>(m_nav->topViewController());
        QVERIFY(web->webUrl.startsWith(m_portal->baseUrl() + "/h/shenghuo.html"));
        m_nav->popToRootViewControllerAnimated(false);
        m_home->btnClickOfBot3(nullptr);
        web = qobject_cast<InnerWebView *>(m_nav->topViewController());
        QCOMPARE(web->webTitle, QStringLiteral("青禾随身邀请码"));
        QVERIFY(web->webUrl.startsWith(m_portal->baseUrl() + "/h/yaoqingma.html"));
        QVERIFY(web->webUrl.contains("device_id="));
    }

    void foregroundRefresh()
    {
        scriptPortal();
        startAndSettle();
        m_portal->clearRequests();
        HomeApplicationParts parts;
        parts.removeNewsCaches();
        parts.refreshHomePage(m_home);
        QVERIFY(PageTestKit::waitFor([this] { return !requestsOf("document_news", "list_of_site").isEmpty(); }));
        QCOMPARE(requestsOf("document_news", "list_of_site").first().queryValue("p"), QStringLiteral("1"));
        QVERIFY(PageTestKit::waitFor([this] { return !m_home->table(1)->isHeaderRefreshing(); }));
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
