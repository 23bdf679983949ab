#pragma once

#include "AlertView.h"
#include "ListPage.h"
#include "UserDataDelegate.h"

#include <QPointer>
#include <memory>

class ActivityIndicatorView;
class Button;
class CustomNavigationController;
class ImageView;
class Label;
class QLineEdit;
class UserData;

// The registration page: a mobile number, a password and the picture check code drawn on the
// device. The code is checked here, never sent; the portal checks the number. A registration
// that succeeds leaves the new user logged in.
class UserRegisterGen : public ListPage, public UserDataDelegate, public AlertViewDelegate
{
    Q_OBJECT
public:
    explicit UserRegisterGen(QWidget *parent = nullptr);

    // The login page's reference when it came from one; 4 ends on a new user centre, anything
    // else on the first page.
    qint32 UserRegisterReference = 0;
    void setUserRegisterReference(qint32 reference) { UserRegisterReference = reference; }

    QPointer<ActivityIndicatorView> indicator;
    QPointer<QLineEdit> textUserMobile;
    QPointer<QLineEdit> textUserPass;
    QPointer<QLineEdit> textCheckCode;
    // Shows the code picture; a tap draws a new code.
    QPointer<Button> btnCheckCode;
    // The code shown now.
    QString genCheckCode;
    QPointer<Button> btnRegister;
    QPointer<Button> btnLogin;
    QPointer<CustomNavigationController> customNavigationController;
    // Declared and never set.
    QPointer<Label> labelUserMobile;
    QPointer<Label> labelUserPass;
    QPointer<ImageView> imgaeViewCheckCode;
    std::shared_ptr<UserData> userData;

    static constexpr int MobileLimit = 11;
    static constexpr int CheckCodeLimit = 5;
    // The tag of the success alert, the one alert whose dismissal leads on.
    static constexpr qint64 SuccessAlertTag = 1;

    void viewDidLoad() override;

    void btnRegisterClick(Button *sender);
    void btnClickOfLogin();
    void btnClickOfCheckCode();
    void viewTapped();
    void refreshCheckCode();
    // Leaves the page after a registration.
    void ReturnReference();

    void ReturnRegisterResult(const UserInfoPtr &userInfo, int resultCode) override;
    // No answer came (no connection, an error status, an answer that is not the portal's).
    void RequestFailed(const BaseData *loader) override;
    void UserNotStored(const BaseData *loader) override;
    void alertViewClickedButtonAtIndex(AlertView *alertView, int buttonIndex) override;

    // A field's text after the user changed it: the mobile field keeps its first 11 characters,
    // the check-code field its first 5.
    void textFieldDidEdit(QLineEdit *field);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void restore();
    void openUserCenter();
};
