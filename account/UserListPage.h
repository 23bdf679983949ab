#pragma once

#include "ListPage.h"
#include "UserInfo.h"

#include <QPointer>
#include <QString>

class Button;
class CustomNavigationController;
class LoadingCover;

// What the logged-in user's own lists share: without a user the page shows the login button
// and asks nothing; the login page's reload notification makes it read the user again. With a
// user the page lies under the loading cover, whole, and starts its list.
class UserListPage : public ListPage
{
    Q_OBJECT
public:
    UserInfoPtr userInfo;
    QPointer<Button> btnLogin;
    QPointer<LoadingCover> viewOfLoading;
    QPointer<CustomNavigationController> customNavigationController;

    void viewDidLoad() override;
    void receivedNotify();
    void loadUserInfo();
    void btnLoginClick();
    void initLoading();

protected:
    UserListPage(const QString &title, const QString &reloadNotification, QWidget *parent);

    // Empties the list before the first load.
    virtual void clearList() = 0;
    // The list's own start once there is a user, under the cover.
    virtual void startList() = 0;

private:
    QString m_title;
    QString m_reloadNotification;
};
