/*
 * Builds the login form and reacts to the portal's answer: account and password fields, a filled
 * login button, and outlined buttons for password recovery and registration. A login click enters
 * the waiting state once and sends the password through the base page. The answer comes back in
 * ReturnLoginResult, which restores the page. On success it posts six reload notifications and
 * pops to the page beneath; otherwise it shows an alert chosen by the result code. Registration
 * and recovery move along the navigation stack, and UserLoginReference is carried on to the
 * registration page.
 */
#include "UserLoginGen.h"

#include "AccountForm.h"
#include "ActivityIndicatorView.h"
#include "AlertMessage.h"
#include "AppDelegate.h"
#include "Button.h"
#include "CustomNavigationController.h"
#include "Format.h"
#include "Geometry.h"
#include "Log.h"
#include "NotificationCenter.h"
#include "Screen.h"
#include "UserData.h"
#include "UserGetPassBySelectGen.h"
#include "UserRegisterGen.h"
#include "ViewTag.h"

#include <QLineEdit>

namespace {
const QString LoginTitle = QStringLiteral("登 录");
}

UserLoginGen::UserLoginGen(QWidget *parent)
    : AccountFormPage(parent, &AccountFormPage::btnLogin, LoginTitle, QStringLiteral("登录失败"),
                      QStringLiteral("登录失败"))
{
    setObjectName(QStringLiteral("UserLoginGen"));
}

void UserLoginGen::viewDidLoad()
{
    buildTitleBar(QStringLiteral("登录"), customNavigationController);

    // The account field gets tag 1, which is what textFieldDidEdit checks to cut it; the password
    // field, tag 2, is never cut.
    const double top = AccountForm::firstFieldTop();
    textUserAccount = AccountForm::makeField(this, QStringLiteral("textUserAccount"), 1, AccountForm::controlFrame(top),
                                             QStringLiteral("手机号码/邮箱/账号"), AccountForm::Keyboard::Default,
                                             false);
    // The password field's top sits 46 below the account field's top (40 + 6).
    textUserPass = AccountForm::makeField(this, QStringLiteral("textUserPass"), 2,
                                          AccountForm::controlFrame(top + 40 + 6), QStringLiteral("密码"),
                                          AccountForm::Keyboard::NumbersAndPunctuation, true);
    // Only user edits emit textEdited; a programmatic setText does not, so a change made inside
    // the handler does not call it again.
    for (QLineEdit *field : {textUserAccount.data(), textUserPass.data()})
        connect(field, &QLineEdit::textEdited, this, [this, field]() { textFieldDidEdit(field); });

    // The login button is placed 12 below the password field's actual bottom, read back from its
    // frame rather than recomputed.
    const QRectF pass = frameOf(textUserPass);
    btnLogin = AccountForm::makeFilledButton(this, QStringLiteral("btnLogin"),
                                             AccountForm::controlFrame(pass.bottom() + 12), LoginTitle,
                                             Format::GetColorWithHex(0xE03E3C));
    btnLogin->addAction(Button::Event::TouchUpInside, [this](Button *sender) { btnClickOfLogin(sender); });

    btnForgetUserPass = AccountForm::makeOutlinedButton(this, QStringLiteral("btnForgetUserPass"),
                                                        AccountForm::controlFrame(frameOf(btnLogin).bottom() + 12),
                                                        QStringLiteral("忘记密码"));
    btnForgetUserPass->addAction(Button::Event::TouchUpInside, [this](Button *) { btnForgetUserPassClick(); });

    // The registration button is pinned 60 above the screen's bottom edge, apart from the form
    // above it.
    btnRegister = AccountForm::makeOutlinedButton(this, QStringLiteral("btnRegister"),
                                                  AccountForm::controlFrame(Screen::height() - 60),
                                                  QStringLiteral("注 册 新 会 员"));
    btnRegister->addAction(Button::Event::TouchUpInside, [this](Button *) { btnRegisterClick(); });
}

void UserLoginGen::textFieldDidEdit(QLineEdit *field)
{
    // Only the account field is limited, to AccountLimit (11) characters; the password field keeps
    // whatever is typed.
    if (viewTag(field) == 1)
        AccountForm::cutToLimit(field, AccountLimit);
}

void UserLoginGen::btnClickOfLogin(Button *)
{
    // One login at a time: the first one's answer ends the waiting.
    if (!textUserAccount || !textUserPass || !enterWaiting())
        return;
    // The lambda captures password by reference, so sendWithPassword must run it before this
    // method returns.
    const QString password = textUserPass->text();
    sendWithPassword(password, [this, &password](UserData &data, const SitePtr &site) {
        // The account text is read when the lambda runs; the null check above ensures
        // textUserAccount still exists.
        data.Login(site, textUserAccount->text(), password);
    });
}

void UserLoginGen::ReturnLoginResult(const UserInfoPtr &userInfo, int resultCode)
{
    // Restoring first ends the waiting state whatever the outcome, so another login can be tried
    // after an alert.
    restore();
    // Success needs a user, a nonzero UserId and code 1 together; code 1 without a usable user
    // falls through to the alert below.
    if (userInfo && userInfo->UserId != 0 && resultCode == 1) {
        NotificationCenter &centre = NotificationCenter::defaultCenter();
        // All six names are posted, one after another, before the page leaves the stack.
        for (const char *name : {"ReloadUserInfo", "ReloadUserFavoriteGen", "ReloadUserForumTopicGen",
                                 "ReloadUserPostTopicGen", "ReloadUserCommentGen", "ReloadUserActivityGen"})
            centre.post(QLatin1String(name));
        ReturnReference();
        return;
    }
    if (resultCode == 1) {
        // A success that brought no user would leave the opener without one all the same.
        AlertMessage::Show(QStringLiteral("登录失败"), AccountForm::NoAnswerMessage, QStringLiteral("返回"));
    } else if (resultCode == -1) {
        AlertMessage::Show(QStringLiteral("登录失败"), QStringLiteral("帐号或密码错误！"), QStringLiteral("返回"));
    } else if (resultCode == -2) {
        // Any other code shows no alert; the page has already been restored above.
        AlertMessage::Show(QStringLiteral("登录失败"), QStringLiteral("参数错误！"), QStringLiteral("返回"));
    }
}

void UserLoginGen::ReturnReference()
{
    restore();
    // Back to the page beneath this one, even when another page was pushed over it meanwhile.
    NavigationController *stack = navigationController();
    if (!stack)
        return;
    // Example: with pages [A, B, this, C], index is 2, so the stack pops to B and removes both
    // this page and C. At index 0, or -1 when the page is not on the stack, nothing is popped.
    const QList<Page *> pages = stack->viewControllers();
    const qsizetype index = pages.indexOf(this);
    if (index > 0)
        stack->popToViewController(pages.at(index - 1), true);
}

void UserLoginGen::btnRegisterClick()
{
    // A registration page already on the stack is gone back to; otherwise a new one comes.
    AccountForm::returnToOrPush<UserRegisterGen>(navigationController(), UserLoginReference,
                                                 [](UserRegisterGen *page, qint32 reference) {
                                                     // The reference handed over is this page's
                                                     // UserLoginReference, so the registration page
                                                     // learns who opened the login.
                                                     page->setUserRegisterReference(reference);
                                                 });
}

void UserLoginGen::btnForgetUserPassClick()
{
    // The bar is hidden before the recovery page is pushed; nothing in this page shows it again.
    if (NavigationController *stack = navigationController())
        stack->setNavigationBarHidden(true);
    openPasswordRecovery();
}

void UserLoginGen::openPasswordRecovery()
{
    // Without a stack no page is made; the new page is created without a parent and handed to the
    // stack.
    if (NavigationController *stack = navigationController())
        stack->pushViewController(new UserGetPassBySelectGen, true);
}
