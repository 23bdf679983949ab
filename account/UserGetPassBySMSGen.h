#pragma once

#include "AlertView.h"
#include "ListPage.h"
#include "SmsKit.h"

#include <QPointer>
#include <optional>

class Button;
class CustomNavigationController;
class Label;
class QLineEdit;

// Takes the mobile number and asks the SMS kit to send a code there; once the kit reports it
// sent, the code page follows with the number as it stands in the field then.
class UserGetPassBySMSGen : public ListPage, public AlertViewDelegate
{
    Q_OBJECT
public:
    explicit UserGetPassBySMSGen(QWidget *parent = nullptr);

    QPointer<CustomNavigationController> customNavigationController;
    QPointer<QLineEdit> textUserMobile;
    QPointer<Button> btnSend;
    QPointer<Label> labelTips;

    void viewDidLoad() override;
    void btnClickOfSend(Button *sender);
    void alertViewClickedButtonAtIndex(AlertView *alertView, int buttonIndex) override;

    // The kit's answer to a send.
    void codeSent(const std::optional<SmsKit::Error> &error);
};
