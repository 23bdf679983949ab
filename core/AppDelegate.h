#pragma once

#include "AlertView.h"
#include "Application.h"
#include "ClientAppData.h"
#include "Site.h"

#include <QPointer>
#include <QString>
#include <memory>

class ApplicationParts;
class Channel;
class CustomNavigationController;
class Forum;
class ForumTopic;
class PhoneWindow;
class Product;
class Start;
class UserCarCollections;
class UserOrder;
class UserReceiveInfo;

// The application delegate: start-up, the life-cycle, push and incoming-address callbacks,
// the version check's answer, and the application-wide selections through which some pages
// hand a record to the next.
class AppDelegate : public ApplicationDelegate, public ClientAppDataDelegate, public AlertViewDelegate
{
public:
    explicit AppDelegate(ApplicationParts *parts);
    ~AppDelegate() override;

    // The delegate of the running application (null before one exists).
    static AppDelegate *shared();
    ApplicationParts *parts() const { return m_parts; }

    // The payment wallet returns to the application under this scheme.
    static const char *const ReturnScheme; // "MeridianPocket"

    std::unique_ptr<PhoneWindow> window;
    QPointer<Start> start;
    SitePtr site;
    ClientAppPtr serverClientApp;
    std::shared_ptr<UserCarCollections> currentToBuyUserCarCollections;
    QPointer<CustomNavigationController> customNavigationController;
    std::shared_ptr<Channel> currentSelectedChannelForInnerWebView;
    std::shared_ptr<Channel> currentSelectedChannelOfProductList;
    std::shared_ptr<Channel> currentSelectedChannelOfDocumentNews;
    std::shared_ptr<Product> currentSelectedProduct;
    QString currentProductSearchKey;
    qint32 currentSelectedTabBar = 0;
    std::shared_ptr<UserReceiveInfo> currentSelectedUserReceiveInfo;
    std::shared_ptr<UserOrder> currentUserOrder;
    quint64 returnNewspaperArticleId = 0;
    std::shared_ptr<Forum> currentSelectedForumOfForumList;
    std::shared_ptr<ForumTopic> currentSelectedForumTopicOfForumPostList;
    quint64 currentCommentTableId = 0;
    quint64 currentCommentTableType = 0; // 3 activity, 7 news document, 8 newspaper article
    QString currentSearchKey;
    // The build's own version code ("CurrentVersionCode").
    quint64 currentVersionCode = 0;

    bool applicationDidFinishLaunchingWithOptions(const QVariantMap &launchOptions) override;
    void ReturnClientAppOfGetOne(qint64 resultCode, const SitePtr &site, const ClientAppPtr &clientApp) override;
    void StartApp();
    void alertViewClickedButtonAtIndex(AlertView *alertView, int buttonIndex) override;
    void applicationWillResignActive() override {}
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override;
    void applicationDidBecomeActive() override;
    void applicationWillTerminate() override {}
    bool applicationHandleOpenURL(const QUrl &url) override;
    bool applicationOpenURL(const QUrl &url, const QString &sourceApplication, const QVariant &annotation) override;
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &token) override;
    void applicationDidReceiveRemoteNotificationFetchCompletionHandler(const QVariantMap &payload,
                                                                       std::function<void(int)> completion) override;
    void applicationDidReceiveRemoteNotification(const QVariantMap &payload) override;
    bool pushNotificationOpen() const;
    void clearBadge();
    // The push payload handler: stores "table_id" and "table_type", posts "LoadRemoteNotifyMessage".
    void didReceiveRemoteNotification(const QVariantMap &payload);

    // Seconds after which a push that arrived while not active completes its fetch.
    static constexpr double FetchCompletionSeconds = 20;

private:
    void routePush(const QVariantMap &payload);
    void registerSharingKit();

    ApplicationParts *m_parts = nullptr;
};
