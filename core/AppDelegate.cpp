/*
 * Runs start-up in a fixed order: cloud backend, push registration, the launch push, sharing kit,
 * window and cart, site and version code from the config list, version check, SMS kit, and finally
 * the root page. After that it answers the system's life-cycle, address and push callbacks. The
 * version check answers in ReturnClientAppOfGetOne, which compares the portal's version code with
 * the build's and either shows an update alert, whose button comes back through
 * alertViewClickedButtonAtIndex by tag, or calls StartApp. Each push route pops the navigation
 * stack to its root when the start page exists and stores the payload's table id and type before
 * posting "LoadRemoteNotifyMessage".
 */
#include "AppDelegate.h"

#include "AppConfig.h"
#include "ApplicationParts.h"
#include "ClientAppForceUpdateGen.h"
#include "CloudBackend.h"
#include "CustomNavigationController.h"
#include "Device.h"
#include "FileCache.h"
#include "Format.h"
#include "ImageDownloader.h"
#include "MainQueue.h"
#include "NotificationCenter.h"
#include "PhoneWindow.h"
#include "Screen.h"
#include "SharingKit.h"
#include "SmsKit.h"
#include "Start.h"
#include "UserDefaults.h"
#include "WalletClient.h"
#include "WeChatLibrary.h"

namespace {
// The delegate that shared() returns; set by each construction and cleared only by that same
// instance's destructor.
AppDelegate *g_shared = nullptr;

QString setting(const char *key)
{
    return AppConfig::value(QString::fromLatin1(key));
}
}

const char *const AppDelegate::ReturnScheme = "MeridianPocket";

AppDelegate::AppDelegate(ApplicationParts *parts)
    : m_parts(parts)
{
    g_shared = this;
}

AppDelegate::~AppDelegate()
{
    // A delegate destroyed after another was made leaves the newer one in place.
    if (g_shared == this)
        g_shared = nullptr;
}

AppDelegate *AppDelegate::shared()
{
    return g_shared;
}

bool AppDelegate::applicationDidFinishLaunchingWithOptions(const QVariantMap &launchOptions)
{
    Application &app = Application::shared();
    const QString pushKey = QString::fromLatin1(Application::LaunchOptionsRemoteNotificationKey);
    // Whether a push launched the app decides both the second app-open report and the handling of
    // the launch push below.
    const bool launchedByPush = launchOptions.contains(pushKey);

    // 1-3: the cloud backend.
    CloudBackend::enableCrashReporting();
    CloudBackend::setApplicationId(setting("CloudApplicationId"), setting("CloudClientKey"));
    CloudBackend::trackAppOpenedWithLaunchOptions(launchOptions);

    // 4: push registration for badge, sound and alert.
    const int types = Application::Badge | Application::Sound | Application::Alert;
    // From system 8 on, notification settings and remote registration are separate calls; before
    // that one call takes the types.
    if (Device::systemVersionNumber() >= 8.0) {
        app.registerUserNotificationSettings(types);
        app.registerForRemoteNotifications();
    } else {
        app.registerForRemoteNotificationTypes(types);
    }

    // 5: a second app-open report, unless a push launched us on a system that offers the
    // background-refresh status (from 7 on).
    if (app.applicationState() != Application::Background) {
        const bool offersRefreshStatus = Device::systemVersionNumber() >= 7.0;
        // Example: launched by a push on system 9 gives one report only; a plain launch on system
        // 9 gives two.
        if (!(launchedByPush && offersRefreshStatus))
            CloudBackend::trackAppOpenedWithLaunchOptions(launchOptions);
    }

    // 6: a launch push is handled before any page exists.
    if (!launchOptions.isEmpty()) {
        // A launch push is followed only when alerts are allowed; other launch options leave the
        // badge as it is, while a launch without options clears it.
        if (pushNotificationOpen() && launchedByPush) {
            clearBadge();
            if (start && start->customNavigationController1)
                start->customNavigationController1->popToRootViewControllerAnimated(false);
            // The payload sits under the push key as a nested dictionary.
            didReceiveRemoteNotification(launchOptions.value(pushKey).toMap());
        }
    } else {
        clearBadge();
    }

    // 7: the sharing kit.
    registerSharingKit();

    // 8-9: the window and the empty cart.
    window = std::make_unique<PhoneWindow>(Screen::bounds().toRect());
    window->setBackgroundColor(Qt::white);
    // Without parts there is no empty cart; pages reading it must allow null.
    currentToBuyUserCarCollections = m_parts ? m_parts->makeEmptyCart() : nullptr;

    // 10: the site and the build's version code from the "config" property list.
    const QVariantMap config = AppConfig::read();
    site = std::make_shared<Site>();
    site->SiteId = Format::NSStringToNSUInteger(config.value(QStringLiteral("SiteId")));
    site->SiteName = config.value(QStringLiteral("SiteName")).toString();
    site->SiteUrl = config.value(QStringLiteral("SiteUrl")).toString();
    // Compared with the portal's VersionCode in ReturnClientAppOfGetOne.
    currentVersionCode = Format::NSStringToNSUInteger(config.value(QStringLiteral("CurrentVersionCode")));

    // 11: the version check; the loader lives on its own until it answers.
    auto versionCheck = std::make_shared<ClientAppData>();
    versionCheck->delegate.reset(this);
    // The answer comes back to ReturnClientAppOfGetOne on this delegate.
    versionCheck->GetNewOne(site);

    // 12: the SMS kit, without contact-friend matching.
    SmsKit::registerApp(setting("SmsAppKey"), setting("SmsAppSecret"));
    SmsKit::enableAppContactFriends(false);

    // 13: the root page.
    auto *root = new Start;
    // start is a guarded pointer, so it turns null if the root page is destroyed; the push and
    // foreground paths check it.
    start = root;
    window->setRootPage(root);
    root->view();
    window->makeKeyAndVisible();
    return true;
}

void AppDelegate::registerSharingKit()
{
    const QList<int> targets = {SharingKit::WeChat, SharingKit::QQ, SharingKit::SinaWeibo,
                                SharingKit::Mail,   SharingKit::Sms, SharingKit::Copy};
    SharingKit::registerApp(
        setting("ShareAppKey"), targets,
        [](int target) -> QString {
            switch (target) {
            case SharingKit::SinaWeibo:
                return QStringLiteral("WeiboSDK");
            case SharingKit::WeChat:
                return QStringLiteral("WXApi");
            case SharingKit::QQ:
                return QStringLiteral("QQApiInterface,TencentOAuth");
            default:
                return QString();
            }
        },
        [](int target, QVariantMap &credentials) {
            switch (target) {
            case SharingKit::SinaWeibo:
                credentials.insert(QStringLiteral("app_key"), setting("WeiboAppKey"));
                credentials.insert(QStringLiteral("app_secret"), setting("WeiboAppSecret"));
                credentials.insert(QStringLiteral("redirect_uri"), setting("SiteUrl"));
                credentials.insert(QStringLiteral("auth_type"), QStringLiteral("both"));
                break;
            case SharingKit::WeChat:
                credentials.insert(QStringLiteral("app_id"), setting("WeChatAppId"));
                credentials.insert(QStringLiteral("app_secret"), setting("WeChatAppSecret"));
                break;
            case SharingKit::QQ:
                credentials.insert(QStringLiteral("app_id"), setting("QQAppId"));
                credentials.insert(QStringLiteral("app_key"), setting("QQAppKey"));
                credentials.insert(QStringLiteral("auth_type"), QStringLiteral("both"));
                break;
            default:
                break;
            }
        });
}

void AppDelegate::ReturnClientAppOfGetOne(qint64 resultCode, const SitePtr &, const ClientAppPtr &clientApp)
{
    // A result code of zero or below changes nothing: serverClientApp keeps its old value and
    // StartApp is not called.
    if (resultCode <= 0)
        return;
    serverClientApp = clientApp;
    // Example: build code 12 and portal code 13 show an alert; portal code 12 or 11 goes straight
    // to StartApp.
    if (clientApp && clientApp->VersionCode > currentVersionCode) {
        AlertView *alert = nullptr;
        // Tag 5 marks the forced update with one button, tag 10 the optional one;
        // alertViewClickedButtonAtIndex tells them apart by tag.
        if (clientApp->ForceUpdateApp != 0) {
            alert = new AlertView(QStringLiteral("更新程序"),
                                  QStringLiteral("您当前的程序版本过低，需要立即更新，确认转到更新页面"), this,
                                  QStringLiteral("立即更新"));
            alert->setTag(5);
        } else {
            // The close title comes first and the extra title second; the click handler treats
            // index 1 as the update and index 0 as going on.
            alert = new AlertView(QStringLiteral("更新程序"), QStringLiteral("您当前的程序版本过低，是否立即更新?"), this,
                                  QStringLiteral("取消"), {QStringLiteral("立即更新")});
            alert->setTag(10);
        }
        alert->show();
    } else {
        StartApp();
    }
    // The cache is cleared independently of the version outcome, so it also happens while an
    // update alert is showing.
    if (clientApp && clientApp->ForceUpdateCache != 0 && clientApp->ForceUpdateCacheDate.isValid())
        FileCache::RemoveAllByTime(clientApp->ForceUpdateCacheDate);
}

void AppDelegate::StartApp()
{
}

void AppDelegate::alertViewClickedButtonAtIndex(AlertView *alertView, int buttonIndex)
{
    // Empty when no portal record was kept, which leaves both alerts' update buttons without
    // effect.
    const QString store = serverClientApp ? serverClientApp->AppleAppUrl : QString();
    if (alertView->tag() == 5) {
        if (store.isEmpty())
            return;
        Application::shared().openURL(QUrl(store));
        // After sending the user to the store, the forced update replaces the whole root with its
        // own page, so the app cannot be used further.
        if (window)
            window->setRootPage(new ClientAppForceUpdateGen);
        if (window && window->rootPage())
            static_cast<Page *>(window->rootPage())->view();
    } else if (alertView->tag() == 10) {
        // Choosing the update opens the store but does not call StartApp.
        if (buttonIndex == 1) {
            if (!store.isEmpty())
                Application::shared().openURL(QUrl(store));
        } else if (buttonIndex == 0) {
            StartApp();
        }
    }
}

void AppDelegate::applicationWillEnterForeground()
{
    // The parts may be null, so each use is guarded.
    if (m_parts)
        m_parts->removeNewsCaches();
    ImageDownloader::shared().cleanDisk();
    // The home refresh needs both the start page and its home page to still exist.
    if (m_parts && start && start->defaultGenV2)
        m_parts->refreshHomePage(start->defaultGenV2);
}

void AppDelegate::applicationDidBecomeActive()
{
    clearBadge();
}

bool AppDelegate::applicationHandleOpenURL(const QUrl &url)
{
    // Only the WeChat library is offered the address; its answer is the result.
    return WeChatLibrary::handleOpenUrl(url);
}

bool AppDelegate::applicationOpenURL(const QUrl &url, const QString &, const QVariant &)
{
    // The WeChat result is ignored here; this method always returns true.
    WeChatLibrary::handleOpenUrl(url);
    // Only the wallet's return under our own scheme counts as a payment result.
    if (url.host() == QLatin1String("safepay")
        && url.scheme().compare(QString::fromLatin1(ReturnScheme), Qt::CaseInsensitive) == 0) {
        // The wallet's result is not read; pages learn of it through the reload notification
        // posted next.
        WalletClient::processOrderWithPaymentResult(url, [](const QVariantMap &) {});
        NotificationCenter::defaultCenter().post(QStringLiteral("ReloadNewspaperArticleGen"));
    }
    return true;
}

void AppDelegate::applicationDidRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &token)
{
    // The token goes to the cloud backend's installation record, saved in the background.
    CloudBackend::setDeviceTokenFromData(token);
    CloudBackend::setBadge(1);
    CloudBackend::saveInBackground();
}

void AppDelegate::applicationDidReceiveRemoteNotificationFetchCompletionHandler(const QVariantMap &payload,
                                                                                std::function<void(int)> completion)
{
    // The completion is scheduled only when the app is not active, and then always reports 0 after
    // FetchCompletionSeconds.
    if (Application::shared().applicationState() != Application::Active && completion)
        MainQueue::postAfter(FetchCompletionSeconds, [completion]() { completion(0); });
    routePush(payload);
}

void AppDelegate::applicationDidReceiveRemoteNotification(const QVariantMap &payload)
{
    routePush(payload);
}

void AppDelegate::routePush(const QVariantMap &payload)
{
    // Popping first puts the navigation stack on its root page before the listener of the
    // notification reacts.
    if (start && start->customNavigationController1)
        start->customNavigationController1->popToRootViewControllerAnimated(false);
    didReceiveRemoteNotification(payload);
    CloudBackend::trackAppOpenedWithRemoteNotificationPayload(payload);
}

bool AppDelegate::pushNotificationOpen() const
{
    const Application &app = Application::shared();
    // Only the alert bit counts: badge or sound alone is treated as push being off.
    const int types = Device::systemVersionNumber() >= 8.0 ? app.currentUserNotificationTypes()
                                                           : app.enabledRemoteNotificationTypes();
    return (types & Application::Alert) != 0;
}

void AppDelegate::clearBadge()
{
    Application &app = Application::shared();
    // The backend badge is reset and saved only when the icon shows a number; local notifications
    // are cancelled on every call.
    if (app.applicationIconBadgeNumber() != 0) {
        CloudBackend::setBadge(0);
        CloudBackend::saveEventually();
        app.setApplicationIconBadgeNumber(0);
    }
    app.cancelAllLocalNotifications();
}

void AppDelegate::didReceiveRemoteNotification(const QVariantMap &payload)
{
    // Stored as they came: the reader converts them and expects texts.
    UserDefaults::setObject(QStringLiteral("table_id"), payload.value(QStringLiteral("table_id")));
    UserDefaults::setObject(QStringLiteral("table_type"), payload.value(QStringLiteral("table_type")));
    // Posted after both values are stored, so the listener reads the new pair.
    NotificationCenter::defaultCenter().post(QStringLiteral("LoadRemoteNotifyMessage"));
}
