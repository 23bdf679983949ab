/*
 * Page that starts password recovery by SMS. viewDidLoad builds the title bar on every call, but
 * the mobile field, send button and tip only once. A tap on send checks the number and then asks
 * SmsKit for a code. The kit's callback reaches codeSent, which either shows the kit's error or
 * pushes the code page with the number from the field.
 */
#include "UserGetPassBySMSGen.h"

#include "Button.h"
#include "CustomNavigationController.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "Label.h"
#include "LocalizedStrings.h"
#include "Log.h"
#include "Screen.h"
#include "UserGetPassBySMSVerifyGen.h"
#include "UserGetPassControls.h"

#include <QLineEdit>

using namespace UserGetPassControls;

UserGetPassBySMSGen::UserGetPassBySMSGen(QWidget *parent)
    : ListPage(parent)
{
    setObjectName(QStringLiteral("UserGetPassBySMSGen"));
}

void UserGetPassBySMSGen::viewDidLoad()
{
    buildTitleBar(QStringLiteral("发送短信验证码"), customNavigationController);
    // viewDidLoad can run again, and an existing field means the controls are already there;
    // building them again would stack duplicates.
    if (textUserMobile)
        return;
    textUserMobile = field(this, QStringLiteral("textUserMobile"), QStringLiteral("手机号码"), firstFieldTop(),
                           FieldKind::NumberPad);

    btnSend = button(this, QStringLiteral("btnSend"), QStringLiteral("获取验证码"), frameOf(textUserMobile).bottom() + 12,
                     Format::GetColorWithHex(0xE03E3C));
    btnSend->addAction(Button::Event::TouchUpInside, [this](Button *sender) { btnClickOfSend(sender); });

    labelTips = new Label(this);
    labelTips->setObjectName(QStringLiteral("labelTips"));
    // The tip sits 12 below the button and is as wide as the screen less 24. Zero lines lets its
    // text wrap within the 60-point height.
    setFrame(labelTips, QRectF(12, frameOf(btnSend).bottom() + 12, Screen::width() - 24, 60));
    labelTips->setNumberOfLines(0);
    labelTips->setFont(Fonts::named(QStringLiteral("ArialMT"), 13));
    labelTips->setTextColor(Format::GetColorWithHex(0x999999));
    labelTips->setText(QStringLiteral("提示：只有通过手机号码注册的会员可以使用，通过其他方式注册的会员请返回选择其他方式找回密码！"));
    labelTips->show();
}

void UserGetPassBySMSGen::btnClickOfSend(Button *)
{
    const QString mobile = textUserMobile ? textUserMobile->text() : QString();
    if (mobile.isEmpty()) {
        showAlert(QStringLiteral("提示"), QStringLiteral("请输入手机号码"), QStringLiteral("确认"), this);
        return;
    }
    // Only the length is checked here; the kit judges the number. Every tap is a new request.
    if (mobile.size() != 11) {
        // A 10-digit number, for example, stops here with a format alert and no request.
        showAlert(QStringLiteral("提示"), QStringLiteral("手机号码格式不正确"), QStringLiteral("确认"), this);
        return;
    }
    // The callback may come after the page is gone, and the guarded pointer turns that case into
    // nothing.
    QPointer<UserGetPassBySMSGen> self(this);
    SmsKit::getVerificationCode(mobile, QStringLiteral("86"), QString(),
                                [self](const std::optional<SmsKit::Error> &error) {
                                    if (self)
                                        self->codeSent(error);
                                });
}

void UserGetPassBySMSGen::codeSent(const std::optional<SmsKit::Error> &error)
{
    if (error) {
        // The message key is built from the error code, so code 300 looks up "300description".
        // Every lookup falls back to an empty string.
        showAlert(LocalizedStrings::lookup(QStringLiteral("codesenderrtitle"), QString()),
                  LocalizedStrings::lookup(QStringLiteral("%1description").arg(error->code), QString()),
                  LocalizedStrings::lookup(QStringLiteral("sure"), QString()), this);
        return;
    }
    Log::write(QStringLiteral("验证码发送成功"));
    NavigationController *stack = navigationController();
    // Without a navigation stack, a sent code leads nowhere and the page stays.
    if (!stack)
        return;
    auto *page = new UserGetPassBySMSVerifyGen;
    page->setPhone(textUserMobile ? textUserMobile->text() : QString());
    stack->pushHidingBar(page, true);
}

void UserGetPassBySMSGen::alertViewClickedButtonAtIndex(AlertView *, int)
{
    // The alerts only inform; closing one leaves the page as it is.
}
