#pragma once

#include "AlertView.h"
#include "ListPage.h"
#include "Site.h"
#include "UserDataDelegate.h"

#include <QPointer>

class Button;
class CustomNavigationController;
class QLineEdit;

// Takes the code from the text message and the new password twice, and asks the portal to set
// the password. Whatever the portal answers, closing its alert returns to the first page.
class UserGetPassBySMSVerifyGen : public ListPage, public AlertViewDelegate, public UserDataDelegate
{
    Q_OBJECT
public:
    explicit UserGetPassBySMSVerifyGen(QWidget *parent = nullptr);

    QPointer<CustomNavigationController> customNavigationController;
    SitePtr site;
    QPointer<QLineEdit> textSMSCode;
    QPointer<QLineEdit> textNewPass;
    QPointer<QLineEdit> textNewPassConfirm;
    QPointer<Button> btnSubmit;

    // The mobile number as typed on the page that asked for the code.
    void setPhone(const QString &phone) { m_phone = phone; }
    QString phone() const { return m_phone; }

    void viewDidLoad() override;
    void btnClickOfSubmit(Button *sender);
    void ReturnModifyUserPassWithSmsCode(const UserInfoPtr &userInfo, int resultCode) override;
    void RequestFailed(const BaseData *loader) override;
    void alertViewClickedButtonAtIndex(AlertView *alertView, int buttonIndex) override;

    // What the portal's answer code says to the user.
    static QString messageForResultCode(int resultCode);

private:
    QString m_phone;
};
