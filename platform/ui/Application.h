#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QVariant>
#include <functional>

class ApplicationDelegate
{
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool applicationDidFinishLaunchingWithOptions(const QVariantMap &launchOptions) = 0;
    virtual void applicationWillResignActive() {}
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    virtual void applicationDidBecomeActive() {}
    virtual void applicationWillTerminate() {}
    virtual bool applicationHandleOpenURL(const QUrl &url)
    {
        Q_UNUSED(url);
        return false;
    }
    virtual bool applicationOpenURL(const QUrl &url, const QString &sourceApplication, const QVariant &annotation)
    {
        Q_UNUSED(url);
        Q_UNUSED(sourceApplication);
        Q_UNUSED(annotation);
        return false;
    }
    virtual void applicationDidRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &token) { Q_UNUSED(token); }
    virtual void applicationDidReceiveRemoteNotification(const QVariantMap &payload) { Q_UNUSED(payload); }
    virtual void applicationDidReceiveRemoteNotificationFetchCompletionHandler(const QVariantMap &payload,
                                                                    std::function<void(int result)> completion)
    {
        Q_UNUSED(payload);
        Q_UNUSED(completion);
    }
};

// The running application as the phone's system sees it: its state, the icon badge, local
// notifications, push registration and the addresses it opens outside itself. It launches
// the delegate and forwards pushes and incoming addresses to it.
class Application
{
public:
    enum State { Active = 0, Inactive = 1, Background = 2 };
    enum NotificationType { Badge = 1, Sound = 2, Alert = 4 };
    enum BackgroundRefreshStatus { Restricted = 0, Denied = 1, Available = 2 };

    // Keys of the launch options.
    static const char *const LaunchOptionsRemoteNotificationKey;
    static const char *const LaunchOptionsURLKey;
    static const char *const LaunchOptionsSourceApplicationKey;

    static Application &shared();

    void setDelegate(ApplicationDelegate *delegate) { m_delegate = delegate; }
    ApplicationDelegate *delegate() const { return m_delegate; }

    // Launches the delegate; an incoming address among the options is then opened through it.
    bool launch(const QVariantMap &launchOptions);
    // A push arriving now, in whatever state the application is in.
    void receiveRemoteNotification(const QVariantMap &payload);
    // An address handed to the application (the sharing kit sees it first).
    bool receiveOpenURL(const QUrl &url, const QString &sourceApplication = QString());
    // Going to the background and coming back (the window's minimise and restore).
    void enterBackground();
    void enterForeground();

    State applicationState() const { return m_state; }
    void setApplicationState(State state) { m_state = state; }

    qint64 applicationIconBadgeNumber() const { return m_badge; }
    void setApplicationIconBadgeNumber(qint64 badge);
    void cancelAllLocalNotifications();
    int localNotificationCancels() const { return m_cancels; }

    // Push registration: from system 8 on through settings, before through the older call.
    void registerUserNotificationSettings(int types);
    void registerForRemoteNotifications();
    void registerForRemoteNotificationTypes(int types);
    int currentUserNotificationTypes() const { return m_allowedTypes; }
    int enabledRemoteNotificationTypes() const { return m_allowedTypes; }
    // What the user allows (tests; Badge|Sound|Alert unless set).
    void setAllowedNotificationTypes(int types) { m_allowedTypes = types; }
    BackgroundRefreshStatus backgroundRefreshStatus() const { return m_refresh; }
    void setBackgroundRefreshStatus(BackgroundRefreshStatus status) { m_refresh = status; }

    // Opens an address outside the application: only http and https; others are refused
    // and logged. Returns whether it was handed on.
    bool openURL(const QUrl &url);
    // Tests: addresses are recorded instead of reaching the desktop.
    void setOpensUrlsOnDesktop(bool opens) { m_desktop = opens; }

    void setStatusBarHidden(bool hidden, bool animated);

    void reset(); // tests

private:
    // The push service answers a registration with a device token a moment later.
    void answerWithDeviceToken();

    ApplicationDelegate *m_delegate = nullptr;
    State m_state = Active;
    qint64 m_badge = 0;
    int m_cancels = 0;
    int m_allowedTypes = Badge | Sound | Alert;
    BackgroundRefreshStatus m_refresh = Available;
    bool m_desktop = true;
};
