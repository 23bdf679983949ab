/*
 * Drives the shared start of a user's list page. On load it empties the list, starts listening for
 * the page's reload notification, builds the title bar and then reads the user. With no user it
 * stops there, leaving the login action to the callback handed to UserCentreLogin. With a user it
 * covers the whole page and lets the subclass start its list.
 */
#include "UserListPage.h"

#include "Button.h"
#include "CustomNavigationController.h"
#include "LoadingCover.h"
#include "NotificationCenter.h"
#include "UserCentreLogin.h"

UserListPage::UserListPage(const QString &title, const QString &reloadNotification, QWidget *parent)
    : ListPage(parent)
    , m_title(title)
    , m_reloadNotification(reloadNotification)
{
}

void UserListPage::viewDidLoad()
{
    clearList();
    // The observer is added before the first read, so any later post under m_reloadNotification
    // reads the user again through receivedNotify.
    NotificationCenter::defaultCenter().addObserver(this, m_reloadNotification,
                                                    [this](const QVariantMap &) { receivedNotify(); });
    buildTitleBar(m_title, customNavigationController);
    loadUserInfo();
}

void UserListPage::receivedNotify()
{
    loadUserInfo();
}

void UserListPage::loadUserInfo()
{
    userInfo = UserCentreLogin::showForUser(this, btnLogin, [this] { btnLoginClick(); });
    if (!userInfo)
        return;
    initLoading();
    startList();
}

void UserListPage::btnLoginClick()
{
    UserCentreLogin::openUserLoginGen(this, 4);
}

void UserListPage::initLoading()
{
    viewOfLoading = coverWholePage();
}
