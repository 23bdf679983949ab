/*
 * Implements what the login and registration pages share around one sending button, which is
 * picked by the member pointer the subclass passes in. A send goes through enterWaiting and then
 * sendWithPassword, which builds a fresh UserData loader that delegates to this page.
 * RequestFailed and UserNotStored end the wait with restore and an alert.
 */
#include "AccountFormPage.h"

#include "AccountForm.h"
#include "ActivityIndicatorView.h"
#include "AlertMessage.h"
#include "AppDelegate.h"
#include "Button.h"
#include "CustomNavigationController.h"
#include "UserData.h"

#include <QLineEdit>

AccountFormPage::AccountFormPage(QWidget *parent, QPointer<Button> AccountFormPage::*sendingButton,
                                 const QString &sendingTitle, const QString &failedTitle,
                                 const QString &notStoredTitle)
    : ListPage(parent),
      m_sendingButton(sendingButton),
      m_sendingTitle(sendingTitle),
      m_failedTitle(failedTitle),
      m_notStoredTitle(notStoredTitle)
{
}

void AccountFormPage::mouseReleaseEvent(QMouseEvent *event)
{
    // Any tap on the page background drops the keyboard before the list page's own handling runs.
    viewTapped();
    ListPage::mouseReleaseEvent(event);
}

void AccountFormPage::viewTapped()
{
    for (QLineEdit *field : findChildren<QLineEdit *>())
        field->clearFocus();
}

bool AccountFormPage::enterWaiting()
{
    // A live indicator means a request is already being waited for, so a second press sends
    // nothing.
    if (indicator)
        return false;
    indicator = AccountForm::enterWaiting(this, this->*m_sendingButton);
    return true;
}

void AccountFormPage::restore()
{
    AccountForm::restore(this->*m_sendingButton, m_sendingTitle, indicator);
}

void AccountFormPage::sendWithPassword(const QString &password,
                                       const std::function<void(UserData &, const SitePtr &)> &send)
{
    if (password.size() > 5) {
        // Each send replaces the page's reference to the previous loader with a new one.
        userData = std::make_shared<UserData>();
        userData->delegate.reset(this);
        AppDelegate *app = AppDelegate::shared();
        send(*userData, app ? app->site : nullptr);
    } else {
        AlertMessage::Show(QStringLiteral("发生错误"), QStringLiteral("密码必须多于6个字符！"), QStringLiteral("OK"));
        restore();
    }
}

void AccountFormPage::RequestFailed(const BaseData *)
{
    // Without this the button would stay blank and the wheel turn until the user went back.
    restore();
    AlertMessage::Show(m_failedTitle, AccountForm::NoAnswerMessage, QStringLiteral("返回"));
}

void AccountFormPage::UserNotStored(const BaseData *)
{
    // The page stays, so the request can be tried again once there is room.
    restore();
    AlertMessage::Show(m_notStoredTitle, AccountForm::NotStoredMessage, QStringLiteral("返回"));
}
