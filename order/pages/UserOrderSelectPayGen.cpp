/*
 * Offers payment for the order the AppDelegate holds as currentUserOrder. viewDidLoad reads the
 * user, the site and that order and shows a wallet button with its logo; a cash-on-delivery button
 * is built but left off the page. The wallet path checks the merchant settings, fills an
 * AlipayOrder from the order, signs its description with RSADataSigner and hands the signed string
 * to WalletClient::payOrder, whose result only reaches the log. The cash-on-delivery path asks
 * UserOrderData to change the order's state and, on success, posts ReloadUserOrderListGen and
 * thanks the user.
 */
#include "UserOrderSelectPayGen.h"

#include "AlertMessage.h"
#include "AlertView.h"
#include "AlipayOrder.h"
#include "AppDelegate.h"
#include "Button.h"
#include "CustomNavigationController.h"
#include "Geometry.h"
#include "ImageView.h"
#include "Images.h"
#include "Log.h"
#include "MerchantSettings.h"
#include "NotificationCenter.h"
#include "OrderPageParts.h"
#include "RSADataSigner.h"
#include "Screen.h"
#include "UserData.h"
#include "UserOrderData.h"
#include "WalletClient.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
// The general error alert, shared by the wallet path and a failed state change.
void showError()
{
    AlertMessage::Show(QStringLiteral("错误"), QStringLiteral("发生错误，请联系技术人员处理。"), QStringLiteral("关闭"));
}
}

UserOrderSelectPayGen::UserOrderSelectPayGen(QWidget *parent) : Page(parent)
{
    setObjectName(QStringLiteral("UserOrderSelectPayGen"));
}

UserOrderSelectPayGen::~UserOrderSelectPayGen() = default;

void UserOrderSelectPayGen::viewDidLoad()
{
    userInfo = UserData().getUserInfo();
    customNavigationController = qobject_cast<CustomNavigationController *>(navigationController());
    if (!userInfo)
        OrderPageParts::openLogin(this);
    OrderPageParts::titleBar(this, [](Page *page) { static_cast<UserOrderSelectPayGen *>(page)->btnClickOfbuttonOfBack(nullptr); });
    site = Site::fromConfig();
    if (AppDelegate *app = AppDelegate::shared())
        userOrder = app->currentUserOrder;

    const double W = Screen::width();
    // Cash on delivery: made, never placed on the page.
    m_hdfk.reset(OrderPageParts::button(nullptr, "btnHDFK", QStringLiteral("货到付款"), QRectF(12, 20, W - 24, 60),
                                        0xE03E3C, 18, 5));
    // m_hdfk owns the parentless button and deletes it with the page; btnHDFK only watches it.
    btnHDFK = m_hdfk.get();
    btnHDFK->addAction(Button::Event::TouchDown, [this](Button *sender) { btnHDFKClick(sender); });

    // The wallet button spans y 100 to 160 from x 12; the 40-square logo at (22, 110) sits 10 in
    // from its left edge and centred in its height, as 100 + (60 − 40) / 2 = 110.
    btnAlipay = OrderPageParts::button(this, "btnAlipay", QStringLiteral("支付宝钱包支付"), QRectF(12, 100, W - 24, 60),
                                       0xE03E3C, 18, 5);
    btnAlipay->addAction(Button::Event::TouchDown, [this](Button *sender) { btnAlipayClick(sender); });
    btnAlipay->show();
    imageViewAlipayLogo = new ImageView(this);
    imageViewAlipayLogo->setObjectName(QStringLiteral("imageViewAlipayLogo"));
    setFrame(imageViewAlipayLogo, QRectF(22, 110, 40, 40));
    imageViewAlipayLogo->setImage(Images::named(QStringLiteral("alipay_logo")));
    // Over the button's left end; taps go through to the button.
    imageViewAlipayLogo->setAttribute(Qt::WA_TransparentForMouseEvents);
    imageViewAlipayLogo->show();
    // Made after the button, the logo is raised so it draws on top.
    imageViewAlipayLogo->raise();
}

void UserOrderSelectPayGen::btnClickOfbuttonOfBack(Button *)
{
    if (NavigationController *stack = navigationController())
        stack->popViewControllerAnimated(true);
}

void UserOrderSelectPayGen::btnHDFKClick(Button *)
{
    // Missing data ends this path silently, unlike the wallet path.
    if (!userOrder || !site || !userInfo)
        return;
    // Kept in a member, so the page holds the loader until a later tap replaces it.
    userOrderData = std::make_shared<UserOrderData>();
    userOrderData->delegate.reset(static_cast<UserOrderDataDelegate *>(this));
    userOrderData->ModifyState(site, userInfo, userOrder, 15);
}

void UserOrderSelectPayGen::ReturnUserOrderModifyStateResult(int resultCode, const UserOrderPtr &)
{
    // Only a positive code counts as done.
    if (resultCode < 1) {
        showError();
        return;
    }
    // Listeners of this name can reload the order list now that the state has changed.
    NotificationCenter::defaultCenter().post(QStringLiteral("ReloadUserOrderListGen"));
    AlertMessage::Show(QStringLiteral("成功"),
                       QStringLiteral("您的订单我们已经收到，我们将尽快为发出，预计您将于2天内收到货物。"),
                       QStringLiteral("关闭"));
}

void UserOrderSelectPayGen::btnAlipayClick(Button *)
{
    if (!userOrder || !site || !userInfo) {
        showError();
        return;
    }
    const MerchantSettings merchant = MerchantSettings::read();
    // All three settings are required; the show URL may be empty.
    if (merchant.partner.isEmpty() || merchant.seller.isEmpty() || merchant.privateKey.isEmpty()) {
        AlertMessage::Show(QStringLiteral("提示"), QStringLiteral("缺少partner或者seller或者私钥。"), QStringLiteral("确定"));
        return;
    }

    // The default name is written into the shared order object, so the AppDelegate's
    // currentUserOrder sees it too.
    if (userOrder->UserOrderName.isEmpty())
        userOrder->UserOrderName = QStringLiteral("商品");
    AlipayOrder order;
    order.partner = merchant.partner;
    order.seller = merchant.seller;
    order.tradeNO = userOrder->UserOrderNumber;
    order.productName = userOrder->UserOrderName;
    order.productDescription = userOrder->UserOrderName;
    // Without AllPrice the amount is empty.
    order.amount = userOrder->AllPrice ? userOrder->AllPrice->toString() : QString();
    order.notifyURL = site->SiteUrl + QStringLiteral("/pay/alipay/notify_wap.php");
    order.service = QStringLiteral("mobile.securitypay.pay");
    order.paymentType = QStringLiteral("1");
    order.inputCharset = QStringLiteral("utf-8");
    order.itBPay = QStringLiteral("30m");
    order.showUrl = merchant.showUrl;

    // A double quote or an ampersand inside a value would change what the signed string says.
    if (!order.valuesAreQuotable()) {
        AlertMessage::Show(QStringLiteral("提示"), QStringLiteral("订单信息含有不能支付的字符，请联系技术人员处理。"),
                           QStringLiteral("确定"));
        return;
    }
    // The exact text signed here is the text sent below; any change between the two would break
    // the signature.
    const QString orderSpec = order.description();
    const QString signedString = RSADataSigner(merchant.privateKey).signString(orderSpec);
    // The signer returns empty when the key cannot sign, and nothing is sent then.
    if (signedString.isEmpty()) {
        AlertMessage::Show(QStringLiteral("提示"), QStringLiteral("订单签名失败，请联系技术人员处理。"),
                           QStringLiteral("确定"));
        return;
    }
    // With order text S and signature X the result reads S&sign="X"&sign_type="RSA".
    const QString orderString =
        QStringLiteral("%1&sign=\"%2\"&sign_type=\"%3\"").arg(orderSpec, signedString, QStringLiteral("RSA"));
    // paymentResult is static, so the callback is a plain function with no page to reach.
    WalletClient::payOrder(orderString, QString::fromLatin1(AppDelegate::ReturnScheme), &UserOrderSelectPayGen::paymentResult);
}

void UserOrderSelectPayGen::paymentResult(const QVariantMap &result)
{
    // The whole result map is written as compact JSON; the page itself does not change.
    Log::write(QStringLiteral("reslut = %1")
                   .arg(QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(result)).toJson(QJsonDocument::Compact))));
}
