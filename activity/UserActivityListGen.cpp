/*
 * Runs the ten-a-page list of the user's activities. viewDidLoad empties the list, subscribes to
 * the reload notice and reads the user. Each read that finds a user puts up the cover, makes the
 * table and sends a request.
 */
#include "UserActivityListGen.h"

#include "Button.h"
#include "CustomNavigationController.h"
#include "NotificationCenter.h"
#include "UserCentreLogin.h"

UserActivityListGen::UserActivityListGen(QWidget *parent)
    : ActivityListPage(10, parent)
{
    setObjectName(QStringLiteral("UserActivityListGen"));
}

void UserActivityListGen::viewDidLoad()
{
    clearList();
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("ReloadUserActivityGen"),
                                                    [this](const QVariantMap &) { receivedNotify(); });
    buildTitleBar(QStringLiteral("我的活动"), customNavigationController);
    loadUserInfo();
}

void UserActivityListGen::receivedNotify()
{
    loadUserInfo();
}

void UserActivityListGen::loadUserInfo()
{
    // Null while nobody is logged in; the page then shows btnLogin and sends nothing.
    userInfo = UserCentreLogin::showForUser(this, btnLogin, [this] { btnLoginClick(); });
    if (!userInfo)
        return;
    initLoading();
    initTableView();
    loadData();
}

void UserActivityListGen::btnLoginClick()
{
    UserCentreLogin::openUserLoginGen(this, 4);
}
