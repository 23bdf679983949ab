/*
 * Provides the login prompt button for pages that list the user's own entries, and pushes the
 * login page. showForUser reads the stored user, creates the button through loginButton on first
 * need into the caller's QPointer, and then shows or hides it.
 */
#include "UserCentreLogin.h"

#include "Button.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "NavigationController.h"
#include "Page.h"
#include "Screen.h"
#include "UserData.h"
#include "UserLoginGen.h"

Button *UserCentreLogin::loginButton(QWidget *page, std::function<void()> action)
{
    auto *button = new Button(page);
    button->setObjectName(QStringLiteral("btnLogin"));
    // Full width less 12-point margins, 40 high, 104 points down on system 7 and 64 otherwise.
    setFrame(button, QRectF(12, Screen::isSystem7() ? 104 : 64, Screen::width() - 24, 40));
    button->setCornerRadius(5);
    button->setBorder(1, Format::GetColorWithHex(0x666666));
    button->setBackgroundColor(Format::GetColorWithHex(0xFFFFFF));
    button->setTitle(QStringLiteral("您还没有登录，马上登录"));
    button->setTitleColor(Format::GetColorWithHex(0x666666));
    button->setFont(Fonts::named(QStringLiteral("Arial"), 18));
    button->addAction(Button::Event::TouchDown, [action](Button *) {
        if (action)
            action();
    });
    return button;
}

UserInfoPtr UserCentreLogin::showForUser(QWidget *page, QPointer<Button> &btnLogin, std::function<void()> login)
{
    // A temporary loader is enough here, because the user is read straight from the file on disk.
    const UserInfoPtr userInfo = UserData().getUserInfo();
    if (!btnLogin)
        btnLogin = loginButton(page, std::move(login));
    if (userInfo) {
        btnLogin->hide();
    } else {
        btnLogin->show();
        btnLogin->raise();
    }
    return userInfo;
}

void UserCentreLogin::openUserLoginGen(Page *from, int userLoginReference)
{
    NavigationController *stack = from ? from->navigationController() : nullptr;
    if (!stack)
        return;
    auto *login = new UserLoginGen;
    login->setUserLoginReference(userLoginReference);
    stack->pushHidingBar(login, false);
}
