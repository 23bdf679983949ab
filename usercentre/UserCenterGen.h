#pragma once

#include "AlertView.h"
#include "ListPage.h"
#include "Site.h"
#include "UserInfo.h"

#include <QList>
#include <QPointer>
#include <QString>

class Button;
class CustomNavigationController;
class Label;
class ScrollView;
class View;

// The user's own page, "我的": a header with the avatar and either the login and registration
// buttons or the user's name, eight menu rows in three groups, and a logout button while
// somebody is logged in. It sends nothing to the portal itself; it follows the stored user
// and shows a login or registration as soon as "ReloadUserInfo" tells of it. Its controls carry
// their field names as object names.
class UserCenterGen : public ListPage, public AlertViewDelegate
{
    Q_OBJECT
public:
    explicit UserCenterGen(QWidget *parent = nullptr);

    // The alerts that ask before clearing the cache and before logging out.
    static constexpr qint64 ClearCacheAlertTag = 10;
    static constexpr qint64 LogoutAlertTag = 20;
    // The about page on the maker's web site, below the configured "MakerSiteUrl".
    static constexpr const char *AboutUsPath = "/h/8/17.html";

    UserInfoPtr userInfo;
    QPointer<Button> btnAvator;
    QPointer<Button> btnUserOrder;       // no row of this build makes it
    QPointer<Button> btnUserFavorite;
    QPointer<Button> btnUserReceiveInfo; // no row of this build makes it
    QPointer<Button> btnConfig;
    QPointer<Button> btnLogout;

    QPointer<CustomNavigationController> customNavigationController;
    SitePtr site;
    QString currentVersionName;
    QPointer<ScrollView> scrollView;
    QPointer<View> viewOfUserLogined;
    QPointer<View> viewOfUserUnLogin;
    QPointer<Button> btnLogin;
    QPointer<Button> btnRegister;
    QPointer<Label> labelUserName;
    QPointer<Button> btnRecCode;
    QPointer<Button> btnUserComment;
    QPointer<Button> btnUserMyActivity;
    QPointer<Button> btnUserMyForumTopic;
    QPointer<Button> btnUserMyForumPost;
    QPointer<Button> btnAboutUs;

    void viewDidLoad() override;
    void initView();
    void loadUserInfo();
    void receivedNotify();

    void btnLoginClick();
    void btnRegisterClick();
    void btnAvatorClick() {}
    void btnRecCodeClick();
    void btnUserFavoriteClick();
    void btnUserCommentClick();
    void btnUserMyActivityClick();
    void btnUserMyForumTopicClick();
    void btnUserMyForumPostClick();
    void btnConfigClick();
    void btnAboutUsClick();
    void btnLogoutClick();
    void btnUserOrderClick() {}
    void btnUserReceiveInfoClick() {}

    void alertViewClickedButtonAtIndex(AlertView *alertView, int buttonIndex) override;

    // Geometry of the menu: a row's height (40 wide, 34 narrow), the top of the first row, and
    // the bottom of the last one.
    static double rowHeight();
    static double firstRowTop();
    static double lastRowBottom();
    // The about page's address; null when the configuration names no maker's site.
    static QString aboutUsAddress();

private:
    Button *addRow(QWidget *content, double y, const QString &icon, const QString &title, const char *name,
                   bool lastOfGroup, void (UserCenterGen::*action)());
    void clearCache();
    void logout();
    void push(Page *page, bool animated);
    // The content is as tall as what it holds, so the rows stay reachable on short screens.
    void fitContent();
};
