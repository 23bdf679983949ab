#pragma once

#include <functional>

class Button;
class QWidget;

// The login button that the user centre's lists show while nobody is logged in.
class UserCentreLogin
{
public:
    // "您还没有登录，马上登录" across the page below its title bar; the action fires on touch down.
    static Button *loginButton(QWidget *page, std::function<void()> action);
};
