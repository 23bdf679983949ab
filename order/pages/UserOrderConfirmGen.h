#pragma once

#include "AlertView.h"
#include "Page.h"
#include "Site.h"
#include "UserInfo.h"
#include "UserOrderDataDelegate.h"
#include "UserOrderNewspaperDataDelegate.h"

#include <QPointer>

class Button;
class CustomNavigationController;
class Label;
class ScrollView;

// Confirms a year of reading of the printed newspaper: who buys, the terms, the price. Submit
// creates the order and then its newspaper purchase, and goes on to the payment page.
class UserOrderConfirmGen : public Page,
                            public UserOrderDataDelegate,
                            public UserOrderNewspaperDataDelegate,
                            public AlertViewDelegate
{
    Q_OBJECT
public:
    explicit UserOrderConfirmGen(QWidget *parent = nullptr);

    // Set by the opener.
    quint64 UserOrderTableType = 0;
    quint64 NewspaperId = 0;
    quint64 NewspaperArticleId = 0;

    QString totalPriceForNewspaper;
    SitePtr site;
    UserInfoPtr userInfo;
    QPointer<CustomNavigationController> customNavigationController;
    QPointer<ScrollView> scrollView;
    QPointer<Label> labelUserName;
    QPointer<Label> labelTips1;
    QPointer<Label> labelTips2;
    QPointer<Label> labelCurrentUserOrderPrice;
    QPointer<Button> btnCancelBuy;
    QPointer<Button> btnSubmitBuy;

    void viewDidLoad() override;
    void loadUserInfo();

    void btnClickOfbuttonOfBack(Button *sender);
    void btnCancelBuyClick(Button *sender);
    void btnSubmitBuyClick(Button *sender);
    void alertViewClickedButtonAtIndex(AlertView *alertView, int buttonIndex) override;

    void ReturnUserOrderCreateResult(int resultCode, const UserOrderPtr &userOrder) override;
    void ReturnUserOrderNewspaperCreateResult(int resultCode, const UserOrderNewspaperPtr &userOrderNewspaper) override;
    void RequestFailed(const BaseData *loader) override;

    static const qint64 CancelAlertTag = 10;

private:
    void openLogin();
    void submitDone();
};
