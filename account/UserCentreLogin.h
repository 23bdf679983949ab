#pragma once

#include "UserInfo.h"

#include <QPointer>
#include <functional>

class Button;
class Page;
class QWidget;

// The login button that the user's own lists (in the user centre and the forum) show while
// nobody is logged in, and the login page it leads to.
class UserCentreLogin
{
public:
    // "您还没有登录，马上登录" across the page below its title bar; the action fires on touch down.
    static Button *loginButton(QWidget *page, std::function<void()> action);
    // Reads the logged-in user. Without one the page's login button (made on first need)
    // shows over the page; with one it hides. Returns the user or null.
    static UserInfoPtr showForUser(QWidget *page, QPointer<Button> &btnLogin, std::function<void()> login);
    // Pushes the login page with its reference code, without animation, the bar hidden.
    static void openUserLoginGen(Page *from, int userLoginReference);
};
