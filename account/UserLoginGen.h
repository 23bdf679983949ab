#pragma once

#include "AccountFormPage.h"

#include <QPointer>

// The login page, pushed by any page that needs a user and finds none. The opener sets the
// reference code first; the page hands it on to the registration page it leads to. A login
// that succeeds tells the user's pages to reload and takes the page off the stack.
class UserLoginGen : public AccountFormPage
{
    Q_OBJECT
public:
    explicit UserLoginGen(QWidget *parent = nullptr);

    // Who opened the page: 4 the user centre and its lists and the order pages, 5 the forum's
    // writing pages, 6 the news page, its preview and the activity page, 7 the newspaper
    // article, 8 the forum topic and the activity page's favourite, sign-up and ticket.
    qint32 UserLoginReference = 0;
    void setUserLoginReference(qint32 reference) { UserLoginReference = reference; }

    QPointer<QLineEdit> textUserAccount;
    QPointer<Button> btnForgetUserPass;

    // The account field takes at most this many characters, as the registration page's mobile
    // field does; longer e-mail addresses and account names are cut.
    static constexpr int AccountLimit = 11;

    void viewDidLoad() override;

    void btnClickOfLogin(Button *sender);
    void btnForgetUserPassClick();
    void btnRegisterClick();
    // The check code is not asked on this page: both do nothing.
    void refreshCheckCode() {}
    void btnClickOfCheckCode() {}
    // Leaves the page, whoever opened it.
    void ReturnReference();

    void ReturnLoginResult(const UserInfoPtr &userInfo, int resultCode) override;

    // A field's text after the user changed it: the account field keeps its first 11 characters.
    void textFieldDidEdit(QLineEdit *field);

private:
    void openPasswordRecovery();
};
