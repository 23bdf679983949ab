/*
 * First page of password recovery: a title bar and one bordered button that pushes the SMS
 * recovery page. The button is made on the first viewDidLoad only, guarded by its own pointer.
 */
#include "UserGetPassBySelectGen.h"

#include "Button.h"
#include "CustomNavigationController.h"
#include "Format.h"
#include "Screen.h"
#include "UserGetPassBySMSGen.h"
#include "UserGetPassControls.h"

using namespace UserGetPassControls;

UserGetPassBySelectGen::UserGetPassBySelectGen(QWidget *parent)
    : ListPage(parent)
{
    setObjectName(QStringLiteral("UserGetPassBySelectGen"));
}

void UserGetPassBySelectGen::viewDidLoad()
{
    buildTitleBar(QStringLiteral("选择找回密码方式"), customNavigationController);
    if (btnGetPassBySMS)
        return;
    const QColor grey = Format::GetColorWithHex(0x666666);
    // The top is 96 when Screen::isSystem7 holds and 56 otherwise. The grey title on white needs
    // addBorder so the button's edge shows.
    btnGetPassBySMS = button(this, QStringLiteral("btnGetPassBySMS"), QStringLiteral("通过手机短信找回密码"),
                             Screen::isSystem7() ? 96 : 56, Qt::white, grey);
    addBorder(btnGetPassBySMS, grey);
    btnGetPassBySMS->addAction(Button::Event::TouchUpInside, [this](Button *sender) { btnClickOfGetPassBySMS(sender); });
}

void UserGetPassBySelectGen::btnClickOfGetPassBySMS(Button *)
{
    NavigationController *stack = navigationController();
    // With no navigation stack, the tap does nothing.
    if (!stack)
        return;
    stack->pushHidingBar(new UserGetPassBySMSGen, true);
}
