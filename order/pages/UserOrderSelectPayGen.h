#pragma once

#include "Page.h"
#include "Site.h"
#include "UserInfo.h"
#include "UserOrder.h"
#include "UserOrderDataDelegate.h"

#include <QPointer>
#include <memory>

class Button;
class CustomNavigationController;
class ImageView;
class UserOrderData;

// Pays the order the confirmation page made: the wallet, with the order string signed by the
// merchant's key. Cash on delivery is built but not offered.
class UserOrderSelectPayGen : public Page, public UserOrderDataDelegate
{
    Q_OBJECT
public:
    explicit UserOrderSelectPayGen(QWidget *parent = nullptr);
    ~UserOrderSelectPayGen() override;

    SitePtr site;
    UserInfoPtr userInfo;
    UserOrderPtr userOrder;
    std::shared_ptr<UserOrderData> userOrderData;
    QPointer<Button> btnHDFK; // not on the page
    QPointer<Button> btnAlipay;
    QPointer<ImageView> imageViewAlipayLogo;
    QPointer<CustomNavigationController> customNavigationController;

    void viewDidLoad() override;
    void btnClickOfbuttonOfBack(Button *sender);
    void btnHDFKClick(Button *sender);
    void btnAlipayClick(Button *sender);

    void ReturnUserOrderModifyStateResult(int resultCode, const UserOrderPtr &userOrder) override;

    // The wallet's result, only written to the log.
    static void paymentResult(const QVariantMap &result);

private:
    std::unique_ptr<Button> m_hdfk;
};
