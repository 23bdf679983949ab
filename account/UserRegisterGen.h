#pragma once

#include "AccountFormPage.h"
#include "AlertView.h"

#include <QPointer>

// The registration page: a mobile number, a password and the picture check code drawn on the
// device. The code is checked here, never sent; the portal checks the number. A registration
// that succeeds leaves the new user logged in.
class UserRegisterGen : public AccountFormPage, public AlertViewDelegate
{
    Q_OBJECT
public:
    explicit UserRegisterGen(QWidget *parent = nullptr);

    // The login page's reference when it came from one; 4 ends on a new user centre, anything
    // else on the first page.
    qint32 UserRegisterReference = 0;
    void setUserRegisterReference(qint32 reference) { UserRegisterReference = reference; }

    QPointer<QLineEdit> textUserMobile;

    static constexpr int MobileLimit = 11;
    static constexpr int CheckCodeLimit = 5;
    // The tag of the success alert, the one alert whose dismissal leads on.
    static constexpr qint64 SuccessAlertTag = 1;

    void viewDidLoad() override;

    void btnRegisterClick(Button *sender);
    void btnClickOfLogin();
    void btnClickOfCheckCode();
    void refreshCheckCode();
    // Leaves the page after a registration.
    void ReturnReference();

    void ReturnRegisterResult(const UserInfoPtr &userInfo, int resultCode) override;
    void alertViewClickedButtonAtIndex(AlertView *alertView, int buttonIndex) override;

    // A field's text after the user changed it: the mobile field keeps its first 11 characters,
    // the check-code field its first 5.
    void textFieldDidEdit(QLineEdit *field);

private:
    void openUserCenter();
};
