#pragma once

#include "ActivityListPage.h"

// "我的活动": the activities the logged-in user joined, ten a page. Without a user the page
// shows the login button and sends nothing; the login page's "ReloadUserActivityGen" makes it
// read the user again and load page 1 under the loading cover.
class UserActivityListGen : public ActivityListPage
{
    Q_OBJECT
public:
    explicit UserActivityListGen(QWidget *parent = nullptr);

    QPointer<Button> btnLogin;

    void viewDidLoad() override;
    void loadUserInfo();
    void btnLoginClick();
    void receivedNotify();
};
