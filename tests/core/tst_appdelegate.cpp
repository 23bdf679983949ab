/*
 * Tests the application delegate's launch and lifecycle against fakes. A stub portal answers the
 * version check, a service log records calls made to the cloud, push, sharing, SMS, chat and
 * wallet kits, and FakeParts supplies the cart, home page and cache removal. Before each test,
 * init builds a fresh TestEnvironment, writes a config plist pointing at the stub portal, resets
 * the shared singletons and creates a new delegate over new parts; cleanup tears them down again.
 * Tests may queue a version answer with replyVersion, then call launch and check the order of
 * logged calls, stored defaults, posted notifications, alerts and the window's root page. Version
 * answers arrive asynchronously, so tests wait on the delegate's answer counter or on QTRY macros
 * instead of fixed delays.
 */
#include "AlertView.h"
#include "AppDelegate.h"
#include "WalletClient.h"
#include "Application.h"
#include "ApplicationParts.h"
#include "Bundle.h"
#include "Button.h"
#include "ClientAppForceUpdateGen.h"
#include "CloudBackend.h"
#include "CustomNavigationController.h"
#include "FileCache.h"
#include "MainQueue.h"
#include "NotificationCenter.h"
#include "NotificationRecorder.h"
#include "PageTestKit.h"
#include "PhoneWindow.h"
#include "PortalStub.h"
#include "ServiceLog.h"
#include "SharingKit.h"
#include "SmsKit.h"
#include "Start.h"
#include "TestEnvironment.h"
#include "UserDefaults.h"
#include "WeChatLibrary.h"

#include <QFile>
#include <QPointer>
#include <QTest>

namespace {
// Counts cart creations and home-page refreshes. It logs the cart request so that it shows up in
// the launch order, and it returns a plain page named "DefaultGenV2" as the home page.
class FakeParts : public ApplicationParts
{
public:
    int carts = 0;
    int refreshes = 0;
    std::shared_ptr<UserCarCollections> makeEmptyCart() override
    {
        ++carts;
        ServiceLog::record("test.makeEmptyCart");
        // The delegate is handed no cart; tests check only that one was requested.
        return nullptr;
    }
    Page *makeHomePage() override
    {
        auto *home = new Page;
        home->setObjectName("DefaultGenV2");
        return home;
    }
    // Removes only the news and slider directories; returningToTheForegroundDropsNewsCaches checks
    // that a "channel" entry survives.
    void removeNewsCaches() override
    {
        FileCache::RemoveDir("document_news");
        FileCache::RemoveDir("pic_slider");
    }
    void refreshHomePage(Page *) override { ++refreshes; }
};

// Builds a remote-notification payload: an alert with badge 1, plus the table_id and table_type
// values the delegate stores. Ids are passed as text, such as "0042", and tests read them back as
// that same text.
QVariantMap push(const QVariant &id, const QVariant &type)
{
    return {{"aps", QVariantMap{{"alert", "新闻"}, {"badge", 1}}}, {"table_id", id}, {"table_type", type}};
}
}

// The application delegate, counting the version answers it has heard, so that a test can wait
// for the answer rather than for a while.
class VersionCountingDelegate : public AppDelegate
{
public:
    using AppDelegate::AppDelegate;
    // Incremented after the base handler returns, so once a test sees the count rise, the delegate
    // has already acted on the answer: the alert is shown and serverClientApp is set.
    int versionAnswers = 0;
    void ReturnClientAppOfGetOne(qint64 resultCode, const SitePtr &site, const ClientAppPtr &clientApp) override
    {
        AppDelegate::ReturnClientAppOfGetOne(resultCode, site, clientApp);
        ++versionAnswers;
    }
};

class TestAppDelegate : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<PortalStub> m_portal;
    std::unique_ptr<FakeParts> m_parts;
    std::unique_ptr<VersionCountingDelegate> m_app;
    std::unique_ptr<NotificationRecorder> m_notifications;

    // siteUrl goes into both SiteUrl and RootUrl, so the version check and the sharing redirect
    // address both point at the stub portal. Bundle is given the path only after the file is
    // closed, so the content is written out before launch reads it.
    void writeConfig(const QString &siteUrl, const QString &versionCode = "3")
    {
        QFile config(m_env->root() + "/config.plist");
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(QString(R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>
            <key>SiteUrl</key><string>%1</string><key>SiteName</key><string>城市新闻网</string>
            <key>SiteId</key><string>7</string><key>CurrentVersionCode</key><string>%2</string>
            <key>RootUrl</key><string>%1</string><key>DesKey</key><string>HJM#ptb7</string>
            <key>CloudApplicationId</key><string>a1</string><key>CloudClientKey</key><string>k1</string>
            <key>ShareAppKey</key><string>s1</string><key>WeChatAppId</key><string>wx0123</string>
            <key>SmsAppKey</key><string>m1</string><key>SmsAppSecret</key><string>m2</string>
            </dict></plist>)").arg(siteUrl, versionCode).toUtf8());
        config.close();
        Bundle::setConfigPath(config.fileName());
    }

    // The delegate must be registered with the shared application before it launches. A failed
    // QVERIFY here returns from this helper only; the test is still marked failed.
    void launch(const QVariantMap &options = QVariantMap())
    {
        Application::shared().setDelegate(m_app.get());
        QVERIFY(m_app->applicationDidFinishLaunchingWithOptions(options));
    }

    // Queues a start_check answer before launch so the stub has it when the delegate asks. The
    // code defaults to "1", the success code, and record is spliced in as raw JSON.
    void replyVersion(const QByteArray &record, const QByteArray &code = "1")
    {
        m_portal->replyJson("client_app", "start_check", "{\"result_code\":\"" + code + "\",\"client_app\":" + record + "}");
    }

private slots:
    // The portal must exist before writeConfig so that its base address lands in the config. The
    // delegate is built last, over the new parts.
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_portal = std::make_unique<PortalStub>();
        writeConfig(m_portal->baseUrl());
        Application::shared().reset();
        Application::shared().setOpensUrlsOnDesktop(false);
        ServiceLog::clear();
        CloudBackend::reset();
        SharingKit::reset();
        SmsKit::reset();
        WeChatLibrary::reset();
        m_notifications = std::make_unique<NotificationRecorder>();
        m_parts = std::make_unique<FakeParts>();
        m_app = std::make_unique<VersionCountingDelegate>(m_parts.get());
    }
    // Visible alerts are deleted first, and the shared application is reset before the delegate it
    // was given is destroyed. The screen goes back to 375×667 on system "9.0" because
    // olderSystemsRegisterTheOldWay changes it.
    void cleanup()
    {
        for (AlertView *alert : AlertView::visibleAlerts())
            delete alert;
        Application::shared().reset();
        m_app.reset();
        m_parts.reset();
        m_notifications.reset();
        m_portal.reset();
        Bundle::setConfigPath(QString());
        PageTestKit::useScreen(QSize(375, 667), "9.0");
        m_env.reset();
    }

    // Compares the first 12 logged calls of a launch, in order. Crash reporting and the cloud id
    // come before the first open report, then push registration, a second open report, clearing of
    // local notifications, sharing and chat registration, the cart, and finally SMS.
    void startUpRunsInItsOrder()
    {
        launch();
        QCOMPARE(ServiceLog::names().mid(0, 12),
                 QStringList({"cloud.enableCrashReporting", "cloud.setApplicationId", "cloud.trackAppOpened",
                              "push.registerUserNotificationSettings", "push.registerForRemoteNotifications",
                              "cloud.trackAppOpened", "app.cancelAllLocalNotifications", "sharing.register",
                              "wechat.registerApp", "test.makeEmptyCart", "sms.register",
                              "sms.enableAppContactFriends"}));
        // The sharing kit got its six targets and the credentials of three of them.
        const auto share = ServiceLog::entriesNamed("sharing.register").at(0).arguments;
        // Target ids, and for each configured target the names of the credentials it received, as
        // logged by the sharing kit.
        QCOMPARE(share.value("targets").toList(), QVariantList({997, 998, 1, 18, 19, 21}));
        QCOMPARE(share.value("configured").toList(),
                 QVariantList({"997:app_id,app_secret", "998:app_id,app_key,auth_type",
                               "1:app_key,app_secret,auth_type,redirect_uri"}));
        QCOMPARE(SharingKit::credentials(SharingKit::SinaWeibo).value("redirect_uri").toString(), m_portal->baseUrl());
        QCOMPARE(SharingKit::credentials(SharingKit::QQ).value("auth_type").toString(), QString("both"));
        // The SMS kit was called to enable contact friends, yet the setting read back here is off.
        QVERIFY(!SmsKit::contactFriendsEnabled());
        // The window, the site, the version check and the root page.
        QVERIFY(m_app->window && m_app->window->isVisible());
        QCOMPARE(PhoneWindow::keyWindow(), m_app->window.get());
        QCOMPARE(m_app->site->SiteId, 7u);
        QCOMPARE(m_app->site->SiteName, QString("城市新闻网"));
        // The config has no search host, so that field of the site stays null.
        QVERIFY(m_app->site->SiteSearchHost.isNull());
        QCOMPARE(m_app->currentVersionCode, 3u);
        QCOMPARE(m_parts->carts, 1);
        QVERIFY(m_portal->waitForRequests(1));
        const RecordedRequest check = m_portal->requests().at(0);
        QCOMPARE(check.method, QByteArray("POST"));
        // The version check is a POST carrying site id 7 from the config and client_app_type=1 in
        // the query, with an empty form.
        QCOMPARE(check.target, QByteArray("/default.php?client=iphone&mod=client_app&f=start_check&site_id=7&client_app_type=1"));
        QVERIFY(check.form.isEmpty());
        QVERIFY(m_app->start);
        QCOMPARE(m_app->window->rootPage(), m_app->start.data());
        QCOMPARE(m_app->start->defaultGenV2->objectName(), QString("DefaultGenV2"));
        // The home page from FakeParts must end up as the base of a custom navigation controller.
        QVERIFY(CustomNavigationController::baseGenOf(m_app->start->defaultGenV2));
        // The push service answers the registration: badge 1 and a save in the background.
        QTRY_COMPARE(CloudBackend::currentInstallation().backgroundSaves, 1);
        QCOMPARE(CloudBackend::currentInstallation().badge, 1);
        QVERIFY(!CloudBackend::currentInstallation().deviceToken.isEmpty());
    }

    void olderSystemsRegisterTheOldWay()
    {
        // Simulates a system below 7 on a small screen. Push registration then takes the
        // types-based call instead of notification settings.
        PageTestKit::useScreen(QSize(320, 480), "6.1");
        launch({{Application::LaunchOptionsRemoteNotificationKey, push("9", "1")}});
        QVERIFY(ServiceLog::names().contains("push.registerForRemoteNotificationTypes"));
        QVERIFY(!ServiceLog::names().contains("push.registerUserNotificationSettings"));
        // Before system 7 there is no background-refresh status: the second report is sent.
        QCOMPARE(ServiceLog::entriesNamed("cloud.trackAppOpened").size(), 2);
    }

    // Columns: launch options, allowed notification types, whether badge and notifications are
    // cleared, whether the push ids are stored, and how many open reports are sent. A push with
    // types 7 clears, stores and reports once. The same push with types 3 does neither and still
    // reports once. A URL launch leaves the badge at 4.
    void launchBadgeAndPush_data()
    {
        QTest::addColumn<QVariantMap>("options");
        QTest::addColumn<int>("allowed");
        QTest::addColumn<bool>("cleared");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<int>("appOpens");
        const QVariantMap byPush{{Application::LaunchOptionsRemoteNotificationKey, push("12", "1")}};
        const QVariantMap byUrl{{Application::LaunchOptionsURLKey, QUrl("MeridianPocket://other")}};
        QTest::newRow("no options") << QVariantMap() << 7 << true << false << 2;
        QTest::newRow("an address") << byUrl << 7 << false << false << 2;
        QTest::newRow("a push, alerts allowed") << byPush << 7 << true << true << 1;
        QTest::newRow("a push, alerts off") << byPush << 3 << false << false << 1;
    }
    void launchBadgeAndPush()
    {
        QFETCH(QVariantMap, options);
        QFETCH(int, allowed);
        QFETCH(bool, cleared);
        QFETCH(bool, stored);
        QFETCH(int, appOpens);
        // Badge 4 and the allowed types are set before the log is cleared, so only calls made by
        // launch are counted.
        Application::shared().setApplicationIconBadgeNumber(4);
        Application::shared().setAllowedNotificationTypes(allowed);
        ServiceLog::clear();
        launch(options);
        // Counts cancellations only before "sharing.register", that is, in the badge step of the
        // launch order. Later cancellations in the log are ignored.
        const int launchCancels = ServiceLog::names().mid(0, ServiceLog::names().indexOf("sharing.register"))
                                      .count("app.cancelAllLocalNotifications");
        QCOMPARE(launchCancels, cleared ? 1 : 0);
        QCOMPARE(Application::shared().applicationIconBadgeNumber(), cleared ? 0 : 4);
        QCOMPARE(UserDefaults::hasKey("table_id"), stored);
        if (stored) {
            QCOMPARE(UserDefaults::stringForKey("table_id"), QString("12"));
            QCOMPARE(UserDefaults::stringForKey("table_type"), QString("1"));
            QVERIFY(m_notifications->names().contains("LoadRemoteNotifyMessage"));
        }
        QCOMPARE(ServiceLog::entriesNamed("cloud.trackAppOpened").size(), appOpens);
    }

    // With badge 0, becoming active only cancels local notifications. With badge 3, it first
    // resets the installation badge and saves it eventually, then resets the application badge,
    // then cancels, in exactly that order.
    void becomingActiveClearsOnlyAShownBadge()
    {
        launch();
        ServiceLog::clear();
        m_app->applicationDidBecomeActive();
        QCOMPARE(ServiceLog::names(), QStringList({"app.cancelAllLocalNotifications"}));
        Application::shared().setApplicationIconBadgeNumber(3);
        ServiceLog::clear();
        m_app->applicationDidBecomeActive();
        QCOMPARE(ServiceLog::names(), QStringList({"cloud.installation.setBadge", "cloud.installation.saveEventually",
                                                   "app.setBadge", "app.cancelAllLocalNotifications"}));
        QCOMPARE(CloudBackend::currentInstallation().badge, 0);
    }

    void aPushReturnsToTheHomePageAndStoresItsTexts()
    {
        launch();
        m_app->window->show();
        // Waits until the navigation controller has a top page, then pushes a second page so the
        // push notification has something to pop.
        auto *nav = m_app->start->customNavigationController1.data();
        QTRY_VERIFY(nav->topViewController());
        auto *other = new Page;
        nav->pushViewController(other, false);
        QCOMPARE(nav->viewControllers().size(), 2);
        QStringList seen;
        QObject observer;
        // The observer records the stack depth at the moment the notification is posted, not after
        // receiveRemoteNotification returns.
        NotificationCenter::defaultCenter().addObserver(&observer, "LoadRemoteNotifyMessage", [&](const QVariantMap &) {
            seen.append(QString::number(nav->viewControllers().size()));
        });
        // The Active state takes the foreground path: the open is tracked with the push, and no
        // delayed completion is scheduled.
        Application::shared().setApplicationState(Application::Active);
        Application::shared().receiveRemoteNotification(push("0042", "1"));
        QCOMPARE(seen, QStringList({"1"})); // back on the home page before the notification
        QCOMPARE(UserDefaults::objectForKey("table_id").toString(), QString("0042"));
        QCOMPARE(ServiceLog::entriesNamed("cloud.trackAppOpenedWithPush").size(), 1);
        // Active: no fetch completion.
        MainQueue::setTimeScale(0.001);
        QTest::qWait(100);
        QVERIFY(ServiceLog::entriesNamed("push.fetchCompletion").isEmpty());
    }

    void aPushWhileInTheBackgroundCompletesTwentySecondsLater()
    {
        launch();
        // At a scale of 0.01 the completion delay becomes 200 ms. Checking elapsed time against
        // 150 ms proves it was deferred while leaving room for timer slack.
        MainQueue::setTimeScale(0.01);
        Application::shared().setApplicationState(Application::Background);
        QElapsedTimer timer;
        timer.start();
        Application::shared().receiveRemoteNotification(push("5", "1"));
        // Nothing completes when the push arrives; the single completion comes later, with result
        // 0.
        QVERIFY(ServiceLog::entriesNamed("push.fetchCompletion").isEmpty());
        QTRY_COMPARE(ServiceLog::entriesNamed("push.fetchCompletion").size(), 1);
        QVERIFY(timer.elapsed() >= 150); // 20 s at a hundredth
        QCOMPARE(ServiceLog::entriesNamed("push.fetchCompletion").at(0).arguments.value("result").toInt(), 0);
    }

    // Only the host "safepay" under the application's own scheme triggers the reload, and the
    // scheme matches regardless of case.
    void incomingAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("reload");
        QTest::newRow("wallet return") << "MeridianPocket://safepay/?result=9000" << true;
        QTest::newRow("wallet return, scheme in lower case") << "meridianpocket://safepay/" << true;
        QTest::newRow("another host") << "MeridianPocket://platformapi/x" << false;
        QTest::newRow("safepay under a foreign scheme") << "evil://safepay/" << false;
    }
    void incomingAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, reload);
        launch();
        m_notifications->clear();
        // receiveOpenURL returns true for every row, the foreign scheme included; only the reload
        // and the wallet processing depend on the address.
        QVERIFY(Application::shared().receiveOpenURL(QUrl(address)));
        QCOMPARE(m_notifications->names().contains("ReloadNewspaperArticleGen"), reload);
        QCOMPARE(ServiceLog::entriesNamed("wallet.processOrderWithPaymentResult").size(), reload ? 1 : 0);
        // The sharing kit saw the address before the application did.
        const QStringList names = ServiceLog::names();
        // lastIndexOf picks the entries logged for this address, not any logged during launch.
        QVERIFY(names.lastIndexOf("sharing.handleOpenUrl") < names.lastIndexOf("wechat.handleOpenUrl"));
    }

    // The wallet stand-in goes back under the scheme the payment gave it, once per payment.
    void theWalletReturnsThroughTheApplicationsScheme_data()
    {
        QTest::addColumn<QString>("status");
        QTest::newRow("paid") << QString::fromLatin1(WalletClient::Paid);
        QTest::newRow("cancelled") << QString::fromLatin1(WalletClient::Cancelled);
    }
    void theWalletReturnsThroughTheApplicationsScheme()
    {
        QFETCH(QString, status);
        launch();
        // Reset after launch so the wallet holds no pending payment from earlier.
        WalletClient::reset();
        QVERIFY(!WalletClient::returnToApplication(status)); // no payment: nowhere to go back to
        m_notifications->clear();
        // Starting a payment with the delegate's return scheme leaves it pending until the wallet
        // returns.
        WalletClient::payOrder("partner=\"1\"", QString::fromLatin1(AppDelegate::ReturnScheme), nullptr);
        QVERIFY(WalletClient::hasPendingPayment());
        QVERIFY(m_notifications->names().isEmpty()); // a wallet that never returns changes nothing
        QVERIFY(WalletClient::returnToApplication(status));
        QVERIFY(!WalletClient::hasPendingPayment());
        QCOMPARE(m_notifications->names(), QStringList({"ReloadNewspaperArticleGen"}));
        // Schemes compare without case.
        QCOMPARE(QUrl(ServiceLog::entriesNamed("wallet.return").value(0).arguments.value("address").toString()),
                 QUrl("MeridianPocket://safepay/?resultStatus=" + status));
        // A second return for the same payment finds nothing pending, so it returns false and the
        // notification count stays at one.
        QVERIFY(!WalletClient::returnToApplication(status));
        QCOMPARE(m_notifications->names().size(), 1);
        // Clears the wallet's static state so it does not carry into the next test.
        WalletClient::reset();
    }

    void returningToTheForegroundDropsNewsCaches()
    {
        launch();
        FileCache::Set("document_news", "a", "1");
        FileCache::Set("pic_slider", "b", "2");
        FileCache::Set("channel", "c", "3");
        // Going to the background and back triggers removeNewsCaches and refreshHomePage once each
        // on FakeParts.
        Application::shared().enterBackground();
        Application::shared().enterForeground();
        QVERIFY(!FileCache::HasCached("document_news", "a"));
        QVERIFY(!FileCache::HasCached("pic_slider", "b"));
        QVERIFY(FileCache::HasCached("channel", "c"));
        QCOMPARE(m_parts->refreshes, 1);
    }

    // Columns: result code, the server's VersionCode and ForceUpdateApp, checked against the
    // configured version 3, and the expected alert tag. "4" with force "0" gives tag 10, and with
    // force "1" gives tag 5. An equal "3" or a non-digit "v9" gives no alert, and code "0" gives
    // neither an alert nor serverClientApp.
    void versionAnswers_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("force");
        QTest::addColumn<int>("tag"); // 0: no alert
        QTest::newRow("same version") << QByteArray("1") << "3" << "1" << 0;
        QTest::newRow("newer, optional") << QByteArray("1") << "4" << "0" << 10;
        QTest::newRow("newer, forced") << QByteArray("1") << "4" << "1" << 5;
        QTest::newRow("not digits") << QByteArray("1") << "v9" << "1" << 0;
        QTest::newRow("failure code") << QByteArray("0") << "9" << "1" << 0;
    }
    void versionAnswers()
    {
        QFETCH(QByteArray, code);
        QFETCH(QString, version);
        QFETCH(QString, force);
        QFETCH(int, tag);
        // (Plain literals: the meta-object compiler misreads "//" inside raw strings.)
        replyVersion(QString("{\"VersionCode\":\"%1\",\"ForceUpdateApp\":\"%2\",\"AppleAppUrl\":\"https:/"
                             "/store.example/app\"}")
                         .arg(version, force).toUtf8(), code);
        // The answer is queued before launch so the delegate's first check receives it.
        launch();
        QTRY_COMPARE(m_app->versionAnswers, 1);
        const auto alerts = AlertView::visibleAlerts();
        QCOMPARE(alerts.size(), tag ? 1 : 0);
        // serverClientApp is kept only for the success code, whatever the version.
        QCOMPARE(bool(m_app->serverClientApp), code == "1");
        if (!tag)
            return;
        AlertView *alert = alerts.at(0);
        QCOMPARE(alert->tag(), tag);
        QCOMPARE(alert->title(), QString("更新程序"));
        // The forced alert has one button. Clicking it opens the store address and replaces the
        // root with the forced-update page.
        if (tag == 5) {
            QCOMPARE(alert->message(), QString("您当前的程序版本过低，需要立即更新，确认转到更新页面"));
            QCOMPARE(alert->buttonTitles(), QStringList({"立即更新"}));
            alert->clickButtonAtIndex(0);
            QCOMPARE(ServiceLog::entriesNamed("app.openURL").size(), 1);
            auto *page = qobject_cast<ClientAppForceUpdateGen *>(m_app->window->rootPage());
            QVERIFY(page);
            QVERIFY(page->btnUpdate);
        } else {
            QCOMPARE(alert->message(), QString("您当前的程序版本过低，是否立即更新?"));
            QCOMPARE(alert->buttonTitles(), QStringList({"取消", "立即更新"}));
            alert->clickButtonAtIndex(1);
            QCOMPARE(ServiceLog::entriesNamed("app.openURL").at(0).arguments.value("url").toString(),
                     QString("https://store.example/app"));
            QCOMPARE(m_app->window->rootPage(), m_app->start.data());
        }
    }

    // The alert still shows for a forced answer with an empty store address, but its button
    // neither opens anything nor replaces the root page.
    void aForcedUpdateWithoutStoreAddressChangesNothing()
    {
        replyVersion(R"({"VersionCode":"9","ForceUpdateApp":"1","AppleAppUrl":""})");
        launch();
        QTRY_COMPARE(AlertView::visibleAlerts().size(), 1);
        AlertView::visibleAlerts().at(0)->clickButtonAtIndex(0);
        QCOMPARE(m_app->window->rootPage(), m_app->start.data());
        QVERIFY(ServiceLog::entriesNamed("app.openURL").isEmpty());
    }

    // The forced-update alert is the system's: come late over a news page, it stays when a
    // push returns the stack to the home page, and its button still does its work.
    void aPushLeavesTheForcedUpdateAlertUp()
    {
        // The 300 ms delay lets the news page be pushed first, so the alert appears over it.
        ScriptedReply late;
        late.body = "{\"result_code\":\"1\",\"client_app\":{\"VersionCode\":\"99\",\"ForceUpdateApp\":\"1\","
                    "\"AppleAppUrl\":\"https:/" "/store.example/app\"}}";
        late.delayMs = 300;
        m_portal->reply("client_app", "start_check", late);
        launch();
        m_app->window->show();
        auto *nav = m_app->start->customNavigationController1.data();
        QTRY_VERIFY(nav->topViewController());
        QPointer<Page> news = new Page;
        nav->pushViewController(news, true);
        QTRY_COMPARE(m_app->versionAnswers, 1);
        QCOMPARE(nav->topViewController(), news.data());
        QCOMPARE(AlertView::visibleAlerts().size(), 1);
        QPointer<AlertView> alert = AlertView::visibleAlerts().at(0);
        QCOMPARE(alert->tag(), 5);

        Application::shared().setApplicationState(Application::Active);
        Application::shared().receiveRemoteNotification(push("43", "1"));
        // The pop to one page happens during receiveRemoteNotification, while the news page is
        // deleted later; hence QTRY on the guarded pointer.
        QCOMPARE(nav->viewControllers().size(), 1);
        QTRY_VERIFY(!news);
        QVERIFY(alert && alert->isVisible());
        // Exactly this alert is visible: the push neither dismissed it nor showed another.
        QCOMPARE(AlertView::visibleAlerts(), QList<AlertView *>({alert.data()}));

        alert->clickButtonAtIndex(0);
        QCOMPARE(ServiceLog::entriesNamed("app.openURL").size(), 1);
        QVERIFY(qobject_cast<ClientAppForceUpdateGen *>(m_app->window->rootPage()));
    }

    // The optional alert still appears for a file-scheme store address, but pressing update opens
    // nothing.
    void storeAddressesMustBeWebAddresses()
    {
        replyVersion("{\"VersionCode\":\"9\",\"ForceUpdateApp\":\"0\",\"AppleAppUrl\":\"file:/"
                     "//etc/passwd\"}");
        launch();
        QTRY_COMPARE(AlertView::visibleAlerts().size(), 1);
        AlertView::visibleAlerts().at(0)->clickButtonAtIndex(1);
        QVERIFY(ServiceLog::entriesNamed("app.openURL").isEmpty());
    }

    // Builds the forced-update page alone, with a store address set on serverClientApp. The button
    // sits at 10,200 with size 355×60 and tag -1; pressing it opens the store, and releasing it
    // adds no second open.
    void theForcedUpdatePageActsOnTouchDown()
    {
        launch();
        m_app->serverClientApp = std::make_shared<ClientApp>();
        m_app->serverClientApp->AppleAppUrl = "https://store.example/app";
        ClientAppForceUpdateGen page;
        page.view();
        QCOMPARE(PageTestKit::frame(page.btnUpdate.data()), QRectF(10, 200, 355, 60));
        QCOMPARE(page.btnUpdate->tag(), -1);
        QTest::mousePress(page.btnUpdate, Qt::LeftButton);
        QCOMPARE(ServiceLog::entriesNamed("app.openURL").size(), 1);
        QTest::mouseRelease(page.btnUpdate, Qt::LeftButton);
        QCOMPARE(ServiceLog::entriesNamed("app.openURL").size(), 1);
    }

    // The cache entry is written during the test. A 2099 limit therefore puts its first write
    // before the limit, and the entry is removed when ForceUpdateCache is "1". A 2000 limit keeps
    // it, and flag "0" keeps it whatever the limit.
    void cacheRemovalByDate_data()
    {
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("forceCache");
        QTest::addColumn<bool>("removed");
        QTest::newRow("first write before the limit") << "2099-01-01 00:00:00" << "1" << true;
        QTest::newRow("first write after the limit") << "2000-01-01 00:00:00" << "1" << false;
        QTest::newRow("not ordered") << "2099-01-01 00:00:00" << "0" << false;
    }
    void cacheRemovalByDate()
    {
        QFETCH(QString, limit);
        QFETCH(QString, forceCache);
        QFETCH(bool, removed);
        // Written before launch, so the entry already exists when the answer's removal rule is
        // applied.
        FileCache::Set("channel", "a", "1");
        // The version is current: removal does not depend on an update.
        replyVersion(QString(R"({"VersionCode":"3","ForceUpdateCache":"%1","ForceUpdateCacheDate":"%2"})")
                         .arg(forceCache, limit).toUtf8());
        launch();
        // Waits until the answer has been applied, then checks removal at once.
        QTRY_VERIFY(m_app->serverClientApp);
        QCOMPARE(FileCache::HasCached("channel", "a"), !removed);
    }

    // GetNewOne returns -6 both for a null site and for a default-constructed one. The 50 ms wait
    // gives any stray request time to reach the stub before the count is checked.
    void noSiteAddressSendsNoVersionCheck()
    {
        auto loader = std::make_shared<ClientAppData>();
        QCOMPARE(loader->GetNewOne(nullptr), -6);
        auto site = std::make_shared<Site>();
        QCOMPARE(loader->GetNewOne(site), -6);
        QTest::qWait(50);
        QCOMPARE(m_portal->requestCount(), 0);
    }
};

QTEST_MAIN(TestAppDelegate)
#include "tst_appdelegate.moc"
