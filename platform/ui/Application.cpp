/*
 * A single shared Application passes launch, incoming addresses, pushes and state changes to the
 * delegate, and records its own side effects in ServiceLog. Push registration gets its device
 * token later, through MainQueue. enterBackground and enterForeground step m_state and call the
 * delegate in the phone's order. reset restores the delegate, state, badge, cancel count, allowed
 * types and refresh status to their defaults.
 */
#include "Application.h"

#include "Log.h"
#include "MainQueue.h"
#include "PhoneWindow.h"
#include "ServiceLog.h"
#include "SharingKit.h"

#include <QDesktopServices>
#include <QRandomGenerator>

const char *const Application::LaunchOptionsRemoteNotificationKey = "RemoteNotification";
const char *const Application::LaunchOptionsURLKey = "URL";
const char *const Application::LaunchOptionsSourceApplicationKey = "SourceApplication";

Application &Application::shared()
{
    static Application application;
    return application;
}

bool Application::launch(const QVariantMap &launchOptions)
{
    // Without a delegate, launch returns false and any address in the options is ignored.
    if (!m_delegate)
        return false;
    const bool result = m_delegate->applicationDidFinishLaunchingWithOptions(launchOptions);
    // A missing key gives an empty QUrl, which is invalid, so nothing is opened.
    const QUrl url = launchOptions.value(QString::fromLatin1(LaunchOptionsURLKey)).toUrl();
    if (url.isValid())
        receiveOpenURL(url, launchOptions.value(QString::fromLatin1(LaunchOptionsSourceApplicationKey)).toString());
    // The delegate hears didBecomeActive only when the state is still Active after launching; a
    // state set to Background beforehand skips it.
    if (m_state == Active)
        m_delegate->applicationDidBecomeActive();
    return result;
}

void Application::receiveRemoteNotification(const QVariantMap &payload)
{
    if (!m_delegate)
        return;
    // The completion the delegate receives only logs the result it is given.
    m_delegate->applicationDidReceiveRemoteNotificationFetchCompletionHandler(payload, [](int result) {
        ServiceLog::record(QStringLiteral("push.fetchCompletion"), {{QStringLiteral("result"), result}});
    });
}

bool Application::receiveOpenURL(const QUrl &url, const QString &sourceApplication)
{
    // The sharing kit looks at every incoming address before the application.
    SharingKit::handleOpenUrl(url);
    // The sharing kit sees the address even when there is no delegate; the result is then false.
    return m_delegate ? m_delegate->applicationOpenURL(url, sourceApplication, QVariant()) : false;
}

void Application::enterBackground()
{
    // A second call while in the background does nothing. willResignActive runs before the state
    // changes.
    if (!m_delegate || m_state == Background)
        return;
    m_delegate->applicationWillResignActive();
    m_state = Background;
    m_delegate->applicationDidEnterBackground();
}

void Application::enterForeground()
{
    // Only a backgrounded application comes back. It passes through Inactive, so during
    // willEnterForeground the delegate sees Inactive, then Active before didBecomeActive.
    if (!m_delegate || m_state != Background)
        return;
    m_state = Inactive;
    m_delegate->applicationWillEnterForeground();
    m_state = Active;
    m_delegate->applicationDidBecomeActive();
}

void Application::setApplicationIconBadgeNumber(qint64 badge)
{
    m_badge = badge;
    ServiceLog::record(QStringLiteral("app.setBadge"), {{QStringLiteral("badge"), badge}});
}

void Application::cancelAllLocalNotifications()
{
    ++m_cancels;
    ServiceLog::record(QStringLiteral("app.cancelAllLocalNotifications"));
}

void Application::registerUserNotificationSettings(int types)
{
    ServiceLog::record(QStringLiteral("push.registerUserNotificationSettings"), {{QStringLiteral("types"), types}});
}

void Application::registerForRemoteNotifications()
{
    ServiceLog::record(QStringLiteral("push.registerForRemoteNotifications"));
    answerWithDeviceToken();
}

void Application::registerForRemoteNotificationTypes(int types)
{
    ServiceLog::record(QStringLiteral("push.registerForRemoteNotificationTypes"), {{QStringLiteral("types"), types}});
    answerWithDeviceToken();
}

void Application::answerWithDeviceToken()
{
    // The token is delivered through MainQueue, not inside the registration call. The delegate is
    // looked up when the task runs, so one cleared by then hears nothing.
    MainQueue::post([this]() {
        // Each registration produces a new 32-byte random token.
        QByteArray token(32, Qt::Uninitialized);
        for (char &c : token)
            c = char(QRandomGenerator::global()->bounded(256));
        if (m_delegate)
            m_delegate->applicationDidRegisterForRemoteNotificationsWithDeviceToken(token);
    });
}

bool Application::openURL(const QUrl &url)
{
    // The scheme is lowercased first, so "HTTPS" passes. Any other scheme, such as "mailto", is
    // refused, and its original spelling is logged.
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        Log::write(QStringLiteral("Refused to open an address with the scheme \"%1\"").arg(url.scheme()));
        return false;
    }
    ServiceLog::record(QStringLiteral("app.openURL"), {{QStringLiteral("url"), url.toString()}});
    // The address is recorded either way; true is returned whatever QDesktopServices does.
    if (m_desktop)
        QDesktopServices::openUrl(url);
    return true;
}

void Application::setStatusBarHidden(bool hidden, bool animated)
{
    // With no key window, the call does nothing.
    if (PhoneWindow *window = PhoneWindow::keyWindow())
        window->setStatusBarHidden(hidden, animated);
}

void Application::reset()
{
    m_delegate = nullptr;
    m_state = Active;
    m_badge = 0;
    m_cancels = 0;
    m_allowedTypes = Badge | Sound | Alert;
    m_refresh = Available;
}
