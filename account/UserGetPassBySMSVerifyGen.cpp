/*
 * Page that sets a new password with an SMS code. viewDidLoad always takes the site from the
 * configuration and builds the controls once. Submit shows a busy title, checks the code and the
 * two passwords, then starts a UserData loader with this page as delegate. The portal's answer
 * goes to ReturnModifyUserPassWithSmsCode and a missing answer goes to RequestFailed. Both restore
 * the title, but only closing the answer alert pops back to the root page.
 */
#include "UserGetPassBySMSVerifyGen.h"

#include "Button.h"
#include "CustomNavigationController.h"
#include "Format.h"
#include "Geometry.h"
#include "UserData.h"
#include "UserGetPassControls.h"

#include <QLineEdit>

using namespace UserGetPassControls;

namespace {
const qint64 AnswerAlertTag = 1;
}

UserGetPassBySMSVerifyGen::UserGetPassBySMSVerifyGen(QWidget *parent)
    : ListPage(parent)
{
    setObjectName(QStringLiteral("UserGetPassBySMSVerifyGen"));
}

void UserGetPassBySMSVerifyGen::viewDidLoad()
{
    // The request goes to the site of the configuration, not to the application delegate's.
    site = Site::fromConfig();
    buildTitleBar(QStringLiteral("输入短信验证码"), customNavigationController);
    // The guard keeps a second viewDidLoad from adding the controls again, while the site and
    // title are still refreshed.
    if (textSMSCode)
        return;
    textSMSCode = field(this, QStringLiteral("textSMSCode"), QStringLiteral("输入收到的验证码"), firstFieldTop(),
                        FieldKind::NumberPad);
    textNewPass = field(this, QStringLiteral("textNewPass"), QStringLiteral("输入新密码"),
                        frameOf(textSMSCode).bottom() + 12, FieldKind::Secret);
    textNewPassConfirm = field(this, QStringLiteral("textNewPassConfirm"), QStringLiteral("再次输入新密码"),
                               frameOf(textNewPass).bottom() + 12, FieldKind::Secret);
    btnSubmit = button(this, QStringLiteral("btnSubmit"), QStringLiteral("提交"),
                       frameOf(textNewPassConfirm).bottom() + 12, Format::GetColorWithHex(0xE03E3C));
    btnSubmit->addAction(Button::Event::TouchUpInside, [this](Button *sender) { btnClickOfSubmit(sender); });
}

void UserGetPassBySMSVerifyGen::btnClickOfSubmit(Button *)
{
    if (!btnSubmit)
        return;
    // The title changes before the checks, so every early return below has to put it back.
    btnSubmit->setTitle(QStringLiteral("正在提交..."));
    const QString code = textSMSCode ? textSMSCode->text() : QString();
    const QString newPass = textNewPass ? textNewPass->text() : QString();
    const QString confirm = textNewPassConfirm ? textNewPassConfirm->text() : QString();
    if (code.isEmpty()) {
        // No delegate is passed, so closing this alert keeps the page and what was typed.
        showAlert(QString(), QStringLiteral("验证码不能为空"), QString());
        btnSubmit->setTitle(QStringLiteral("提交"));
        return;
    }
    if (newPass != confirm) {
        showAlert(QString(), QStringLiteral("两次输入的密码不一致"), QString());
        btnSubmit->setTitle(QStringLiteral("提交"));
        return;
    }
    // The loader keeps itself alive until the answer; the page only hears it.
    auto loader = std::make_shared<UserData>();
    loader->delegate = this;
    // m_phone is whatever setPhone stored, and the sending page sets it before pushing this one.
    loader->ModifyUserPassWithSmsCode(site, m_phone, newPass, code);
}

void UserGetPassBySMSVerifyGen::ReturnModifyUserPassWithSmsCode(const UserInfoPtr &, int resultCode)
{
    if (btnSubmit)
        btnSubmit->setTitle(QStringLiteral("提交"));
    // This page is the alert's delegate, so closing the alert reaches
    // alertViewClickedButtonAtIndex and ends the recovery.
    showAlert(QString(), messageForResultCode(resultCode), QStringLiteral("关闭"), this, AnswerAlertTag);
}

void UserGetPassBySMSVerifyGen::RequestFailed(const BaseData *)
{
    // No answer came (no connection, a server error, an unreadable answer): say so and let the
    // user try again with the same code.
    if (btnSubmit)
        btnSubmit->setTitle(QStringLiteral("提交"));
    // Unlike the answer alert, this one has no delegate, so it only closes.
    showAlert(QString(), QStringLiteral("网络连接失败，请稍后重试"), QStringLiteral("关闭"));
}

QString UserGetPassBySMSVerifyGen::messageForResultCode(int resultCode)
{
    // Known codes get their own text. Any other, say 500, falls to the default and shows the bare
    // number.
    switch (resultCode) {
    case 200:
        return QStringLiteral("操作成功");
    case 466:
        return QStringLiteral("请求校验的验证码为空");
    case 467:
        return QStringLiteral("请求校验验证码频繁（5分钟内同一个号码最多只能校验三次）");
    case 468:
        return QStringLiteral("验证码错误");
    case -2:
        return QStringLiteral("参数错误");
    case -3:
        return QStringLiteral("md5验证错误");
    case -4:
        return QStringLiteral("数据操作失败");
    default:
        return QStringLiteral("错误码：%1").arg(resultCode);
    }
}

void UserGetPassBySMSVerifyGen::alertViewClickedButtonAtIndex(AlertView *, int)
{
    // Success or not, the recovery ends: the user logs in again from the start.
    if (NavigationController *stack = navigationController())
        stack->popToRootViewControllerAnimated(true);
}
