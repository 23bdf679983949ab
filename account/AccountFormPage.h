#pragma once

#include "ListPage.h"
#include "Site.h"
#include "UserDataDelegate.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class ActivityIndicatorView;
class Button;
class CustomNavigationController;
class ImageView;
class Label;
class QLineEdit;
class UserData;

// The base of the login and registration pages: the controls both declare, the keyboard that
// goes on a tap beside the fields, the wheel over the sending button while the user loader
// works, and the alerts of a request that brought no user.
class AccountFormPage : public ListPage, public UserDataDelegate
{
    Q_OBJECT
public:
    QPointer<ActivityIndicatorView> indicator;
    QPointer<QLineEdit> textUserPass;
    QPointer<Button> btnLogin;
    QPointer<Button> btnRegister;
    QPointer<CustomNavigationController> customNavigationController;
    std::shared_ptr<UserData> userData;
    // The check code: btnCheckCode shows the picture drawn on the device, genCheckCode the code
    // it shows, and a tap draws a new one. The registration page makes them; the login page
    // never does.
    QPointer<QLineEdit> textCheckCode;
    QPointer<Button> btnCheckCode;
    QPointer<ImageView> imgaeViewCheckCode;
    QString genCheckCode;
    // Declared and never set.
    QPointer<Label> labelUserMobile;
    QPointer<Label> labelUserPass;

    // Takes the keyboard away: none of the page's fields keeps the focus.
    void viewTapped();

    // No answer came (no connection, an error status, an answer that is not the portal's).
    void RequestFailed(const BaseData *loader) override;
    void UserNotStored(const BaseData *loader) override;

protected:
    // The button that sends the form (btnLogin or btnRegister) with its own title, which the
    // wheel stands in for; the alert titles of a request that brought no answer and of a user the
    // device could not store.
    AccountFormPage(QWidget *parent, QPointer<Button> AccountFormPage::*sendingButton, const QString &sendingTitle,
                    const QString &failedTitle, const QString &notStoredTitle);

    // The waiting state of the sending button; false when a request is already waited for.
    bool enterWaiting();
    // Gives the sending button its title back and takes the wheel away.
    void restore();
    // Sends through a new user loader that answers this page, when the password is one the
    // portal takes (six characters and more); otherwise tells the user and restores.
    void sendWithPassword(const QString &password, const std::function<void(UserData &, const SitePtr &)> &send);

    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointer<Button> AccountFormPage::*m_sendingButton;
    QString m_sendingTitle;
    QString m_failedTitle;
    QString m_notStoredTitle;
};
