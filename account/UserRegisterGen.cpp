/*
 * Builds the registration form and handles the portal's answer: a mobile field, a password field,
 * and a check-code field beside a button showing a locally drawn code. A register click enters
 * waiting once and compares the typed code with genCheckCode on the device; a mismatch alerts and
 * restores. Only after a match are the mobile number and password sent through the base page. On
 * code 1, ReturnRegisterResult posts ReloadUserInfo and shows a tagged success alert; for the
 * known refusal codes it alerts with refusalOf's text. Dismissing the tagged alert runs
 * ReturnReference, which either opens a new user centre or pops to the root.
 */
#include "UserRegisterGen.h"

#include "AccountForm.h"
#include "ActivityIndicatorView.h"
#include "AlertMessage.h"
#include "AppDelegate.h"
#include "ApplicationParts.h"
#include "Button.h"
#include "CheckCode.h"
#include "CustomNavigationController.h"
#include "Format.h"
#include "Geometry.h"
#include "Log.h"
#include "NotificationCenter.h"
#include "Screen.h"
#include "UserData.h"
#include "UserLoginGen.h"
#include "ViewTag.h"

#include <QLineEdit>

namespace {
const QString RegisterTitle = QStringLiteral("注 册");

// The portal's refusals of a registration.
QString refusalOf(int resultCode)
{
    // Codes -1 through -6 each have a text; any other code gives an empty string, which
    // ReturnRegisterResult treats as no alert.
    switch (resultCode) {
    case -1:
        return QStringLiteral("重复的用户账号！");
    case -2:
        return QStringLiteral("重复的用户邮箱！");
    case -3:
        return QStringLiteral("此手机号码已经被注册了，您可以用此号码登录，或者用新的号码注册，如果您忘记密码，"
                              "可以在登录处找回密码！");
    case -4:
        return QStringLiteral("参数错误！");
    case -5:
        return QStringLiteral("注册失败，请联系技术人员处理！");
    case -6:
        return QStringLiteral("手机号码格式错误！");
    default:
        return QString();
    }
}
}

// A user the device could not store has an account on the portal but is not logged in here:
// not a success, and the page stays.
UserRegisterGen::UserRegisterGen(QWidget *parent)
    : AccountFormPage(parent, &AccountFormPage::btnRegister, RegisterTitle, QStringLiteral("注册失败"),
                      QStringLiteral("发生错误"))
{
    setObjectName(QStringLiteral("UserRegisterGen"));
}

void UserRegisterGen::viewDidLoad()
{
    buildTitleBar(QStringLiteral("注册"), customNavigationController);

    const double top = AccountForm::firstFieldTop();
    // Tags 1, 2 and 3 go to mobile, password and check code; textFieldDidEdit limits tags 1 and 3
    // only.
    textUserMobile = AccountForm::makeField(this, QStringLiteral("textUserMobile"), 1, AccountForm::controlFrame(top),
                                            QStringLiteral("手机号码"), AccountForm::Keyboard::PhonePad, false);
    textUserPass = AccountForm::makeField(this, QStringLiteral("textUserPass"), 2,
                                          AccountForm::controlFrame(top + 40 + 6), QStringLiteral("密码"),
                                          AccountForm::Keyboard::NumbersAndPunctuation, true);
    const double checkCodeTop = frameOf(textUserPass).bottom() + 6;
    // The code field's width leaves room for the button beside it. On a 375-wide screen the field
    // is 221 wide, and the button starts at 239 (221 + 18) and ends at 339.
    const double checkCodeWidth = Screen::width() - 154;
    textCheckCode = AccountForm::makeField(this, QStringLiteral("textCheckCode"), 3,
                                           AccountForm::controlFrame(checkCodeTop, checkCodeWidth),
                                           QStringLiteral("验证码"), AccountForm::Keyboard::NumbersAndPunctuation,
                                           false);
    for (QLineEdit *field : {textUserMobile.data(), textUserPass.data(), textCheckCode.data()})
        connect(field, &QLineEdit::textEdited, this, [this, field]() { textFieldDidEdit(field); });

    // The button is built by hand because it carries the drawn code; highlight adjustment is off
    // so pressing it leaves the picture unchanged.
    btnCheckCode = new Button(this);
    btnCheckCode->setObjectName(QStringLiteral("btnCheckCode"));
    setFrame(btnCheckCode, QRectF(checkCodeWidth + 18, checkCodeTop, 100, 30));
    btnCheckCode->setAdjustsImageWhenHighlighted(false);
    btnCheckCode->addAction(Button::Event::TouchUpInside, [this](Button *) { btnClickOfCheckCode(); });
    btnCheckCode->show();
    // The first code is drawn as soon as the button exists, so genCheckCode is set before any
    // register click.
    refreshCheckCode();

    btnRegister = AccountForm::makeFilledButton(this, QStringLiteral("btnRegister"),
                                                AccountForm::controlFrame(frameOf(textCheckCode).bottom() + 6),
                                                RegisterTitle, Format::GetColorWithHex(0xE03E3C));
    btnRegister->addAction(Button::Event::TouchUpInside, [this](Button *sender) { btnRegisterClick(sender); });

    btnLogin = AccountForm::makeOutlinedButton(this, QStringLiteral("btnLogin"),
                                               AccountForm::controlFrame(Screen::height() - 60),
                                               QStringLiteral("我已经注册，马上登录"));
    btnLogin->addAction(Button::Event::TouchUpInside, [this](Button *) { btnClickOfLogin(); });
}

void UserRegisterGen::textFieldDidEdit(QLineEdit *field)
{
    // Example: typing a seventh character into the check-code field (tag 3) cuts it to
    // CheckCodeLimit 5; the password field (tag 2) is left alone.
    const qint64 tag = viewTag(field);
    if (tag == 1)
        AccountForm::cutToLimit(field, MobileLimit);
    else if (tag == 3)
        AccountForm::cutToLimit(field, CheckCodeLimit);
}

void UserRegisterGen::refreshCheckCode()
{
    // Before viewDidLoad has made the button there is nothing to draw on, and genCheckCode keeps
    // its previous value.
    if (!btnCheckCode)
        return;
    CheckCode checkCode;
    // Each refresh replaces genCheckCode, so a code typed for the previous picture no longer
    // matches.
    genCheckCode = checkCode.GenCheckCode(btnCheckCode);
}

void UserRegisterGen::btnClickOfCheckCode()
{
    refreshCheckCode();
}

void UserRegisterGen::btnRegisterClick(Button *)
{
    // One registration at a time: the first one's answer ends the waiting.
    if (!textUserMobile || !textUserPass || !textCheckCode || !enterWaiting())
        return;
    // The code is compared on the device only and never sent. A mismatch keeps the same picture
    // and code, and restore ends the waiting entered above.
    if (!CheckCode::matches(textCheckCode->text(), genCheckCode)) {
        AlertMessage::Show(QStringLiteral("发生错误"), QStringLiteral("验证码错误，请重试"), QStringLiteral("OK"));
        restore();
        return;
    }
    // password is captured by reference, so sendWithPassword must run the lambda before this
    // method returns.
    const QString password = textUserPass->text();
    sendWithPassword(password, [this, &password](UserData &data, const SitePtr &site) {
        data.RegisterWithUserMobile(site, textUserMobile->text(), password, false);
    });
}

void UserRegisterGen::ReturnRegisterResult(const UserInfoPtr &, int resultCode)
{
    // On success the page stays; it leaves only when the tagged alert is dismissed.
    if (resultCode == 1) {
        NotificationCenter::defaultCenter().post(QStringLiteral("ReloadUserInfo"));
        auto *alert = new AlertView(QStringLiteral("注册成功"), QStringLiteral("恭喜您，注册成功！"), this,
                                    QStringLiteral("返回"));
        // The tag separates this alert from the AlertMessage ones, so
        // alertViewClickedButtonAtIndex leads on only after success.
        alert->setTag(SuccessAlertTag);
        alert->show();
        restore();
        return;
    }
    // Unknown codes show no alert but still restore the page.
    const QString refusal = refusalOf(resultCode);
    if (!refusal.isEmpty())
        AlertMessage::Show(QStringLiteral("注册失败"), refusal, QStringLiteral("返回"));
    restore();
}

void UserRegisterGen::alertViewClickedButtonAtIndex(AlertView *alertView, int)
{
    // A null view, or any alert other than the success one, does nothing.
    if (alertView && alertView->tag() == SuccessAlertTag)
        ReturnReference();
}

void UserRegisterGen::ReturnReference()
{
    // Only reference 4 pushes a user centre over this page; every other value, 0 included, pops to
    // the stack's root.
    if (UserRegisterReference == 4) {
        // The user centre comes over this page, which stays beneath it.
        openUserCenter();
    } else if (NavigationController *stack = navigationController()) {
        stack->popToRootViewControllerAnimated(true);
    }
    // The page is restored after the navigation has been started.
    restore();
}

void UserRegisterGen::openUserCenter()
{
    AppDelegate *app = AppDelegate::shared();
    NavigationController *stack = navigationController();
    // If the app, its parts or the stack is missing, no page is made, and the same log line is
    // written in each case.
    Page *centre = app && app->parts() && stack ? app->parts()->makeUserCenterPage() : nullptr;
    if (!centre) {
        Log::write(QStringLiteral("UserCenterGen is not part of this build"));
        return;
    }
    // The user centre is pushed with the bar hidden, leaving this page beneath it.
    stack->pushHidingBar(centre, true);
}

void UserRegisterGen::btnClickOfLogin()
{
    // A login page already on the stack is gone back to; otherwise a new one comes.
    AccountForm::returnToOrPush<UserLoginGen>(navigationController(), UserRegisterReference,
                                              [](UserLoginGen *page, qint32 reference) {
                                                  // The reference passed is UserRegisterReference, so
                                                  // a login page reached from here keeps the original
                                                  // opener's code.
                                                  page->setUserLoginReference(reference);
                                              });
}
