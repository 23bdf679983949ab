/*
 * Builds the page that confirms a year's newspaper subscription and runs its two-step order
 * submission. viewDidLoad lays labels and two buttons into a scroll view, then loadUserInfo writes
 * the member line. Submit locks its button and asks UserOrderData to create the order. The answer
 * reaches ReturnUserOrderCreateResult, which unlocks the button, puts the order on the AppDelegate
 * and asks UserOrderNewspaperData to create the newspaper purchase; a positive answer to that
 * pushes the payment page. A refused request and RequestFailed also unlock the button through
 * submitDone, and Cancel asks first through an alert tagged CancelAlertTag.
 */
#include "UserOrderConfirmGen.h"

#include "AlertMessage.h"
#include "AppDelegate.h"
#include "Button.h"
#include "CustomNavigationController.h"
#include "Decimal.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "Label.h"
#include "OrderPageParts.h"
#include "Screen.h"
#include "ScrollView.h"
#include "UserCarCollections.h"
#include "UserData.h"
#include "UserOrderData.h"
#include "UserOrderNewspaperData.h"
#include "UserOrderSelectPayGen.h"

namespace {
// Every label of the page is made here, so each later label can take its top from
// frameOf(previous).bottom() once the previous one has its frame.
Label *textLabel(QWidget *parent, const char *name, const QRectF &frame, const QFont &font, unsigned colour,
                 const QString &text)
{
    auto *label = new Label(parent);
    label->setObjectName(QLatin1String(name));
    setFrame(label, frame);
    label->setFont(font);
    label->setTextColor(Format::GetColorWithHex(colour));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setText(text);
    return label;
}
}

UserOrderConfirmGen::UserOrderConfirmGen(QWidget *parent) : Page(parent)
{
    setObjectName(QStringLiteral("UserOrderConfirmGen"));
}

void UserOrderConfirmGen::viewDidLoad()
{
    userInfo = UserData().getUserInfo();
    // The price is one fixed string used three ways: the price label shows it as "￥72.00" through
    // "%1.00", and Decimal::fromString turns it into the order's price and the purchase's
    // SalePrice.
    totalPriceForNewspaper = QStringLiteral("72");
    customNavigationController = qobject_cast<CustomNavigationController *>(navigationController());
    // Nobody logged in: the login page goes on top while this page builds underneath.
    if (!userInfo)
        OrderPageParts::openLogin(this);
    OrderPageParts::titleBar(this, [](Page *page) { static_cast<UserOrderConfirmGen *>(page)->btnClickOfbuttonOfBack(nullptr); });
    site = Site::fromConfig();

    const double W = Screen::width();
    const double H = Screen::height();
    const double top = Screen::contentTop();
    scrollView = new ScrollView(this);
    scrollView->setObjectName(QStringLiteral("scrollView"));
    // The scroll view runs from the content top to the screen bottom; with H 667 and top 64 it is
    // 603 high.
    setFrame(scrollView, QRectF(0, top, W, H - top));
    scrollView->setAutoFillBackground(true);
    QPalette white = scrollView->palette();
    white.setColor(QPalette::Window, Qt::white);
    scrollView->setPalette(white);
    scrollView->show();
    QWidget *content = scrollView->contentView();

    const QFont text = Fonts::named(QStringLiteral("ArialMT"), 17);
    labelUserName = textLabel(content, "labelUserName", QRectF(10, 30, W - 20, 20), text, 0x333333, QString());
    // Each label starts below the previous one's bottom: the name line spans 30 to 50, the first
    // tips 60 to 120, the second tips 130 to 160, and the price starts at 180.
    labelTips1 = textLabel(content, "labelTips1", QRectF(10, frameOf(labelUserName).bottom() + 10, W - 20, 60), text,
                           0x333333,
                           QStringLiteral("收费模式： 全年72元。（自付费之日起后一年内，您可以免费阅读本数字报内任意一期"
                                          "《青禾日报》，密码找回方式为手机或邮箱找回。）"));
    // Wrapping by character lets the long terms fill several lines of the 60-high frame.
    labelTips1->setNumberOfLines(0);
    labelTips1->setLineBreakMode(Label::LineBreakMode::CharWrapping);
    labelTips2 = textLabel(content, "labelTips2", QRectF(10, frameOf(labelTips1).bottom() + 10, W - 20, 30), text,
                           0x333333, QStringLiteral("付费渠道： 支付宝付款。"));
    labelTips2->setNumberOfLines(0);
    labelTips2->setLineBreakMode(Label::LineBreakMode::CharWrapping);
    labelCurrentUserOrderPrice =
        textLabel(content, "labelCurrentUserOrderPrice", QRectF(10, frameOf(labelTips2).bottom() + 20, W - 20, 30),
                  Fonts::named(QStringLiteral("Arial"), 25), 0xE03E3C,
                  QStringLiteral("支付费用：￥%1.00").arg(totalPriceForNewspaper));

    // The two buttons stand at the foot of the scroll view and act as soon as they are touched.
    const double foot = (H - top) - 50;
    // The content is exactly as tall as the scroll view (set below), so the buttons sit on its
    // bottom edge; with W 375 each is 187.5 wide, cancel on the left and submit from x 187.5.
    btnCancelBuy = OrderPageParts::button(content, "btnCancelBuy", QStringLiteral("取消"), QRectF(0, foot, W / 2, 50),
                                          0x666666, 21, 0);
    btnCancelBuy->addAction(Button::Event::TouchDown, [this](Button *sender) { btnCancelBuyClick(sender); });
    btnSubmitBuy = OrderPageParts::button(content, "btnSubmitBuy", QStringLiteral("提交"),
                                          QRectF(W / 2, foot, W / 2, 50), 0xE03E3C, 21, 0);
    btnSubmitBuy->addAction(Button::Event::TouchDown, [this](Button *sender) { btnSubmitBuyClick(sender); });
    scrollView->setContentSize(QSizeF(W, H - top));

    // Runs last because it writes into labelUserName, which must exist by now.
    loadUserInfo();
}

void UserOrderConfirmGen::loadUserInfo()
{
    // Reads the stored user afresh, so a login finished since viewDidLoad is picked up.
    userInfo = UserData().getUserInfo();
    if (!userInfo || !labelUserName)
        return;
    // The first non-empty of name, mobile, e-mail and nickname wins: with an empty UserName and a
    // set mobile, the line shows the mobile. If all four are empty, the label keeps its text.
    for (const QString &name : {userInfo->UserName, userInfo->UserMobile, userInfo->UserEmail, userInfo->NickName}) {
        if (!name.isEmpty()) {
            labelUserName->setText(QStringLiteral("当前会员：%1").arg(name));
            return;
        }
    }
}

// Shared by the title bar and the confirmed cancel alert.
void UserOrderConfirmGen::btnClickOfbuttonOfBack(Button *)
{
    if (NavigationController *stack = navigationController())
        stack->popViewControllerAnimated(true);
}

void UserOrderConfirmGen::btnCancelBuyClick(Button *)
{
    auto *alert = new AlertView(QStringLiteral("确认取消结算"), QStringLiteral("您确认要取消结算吗？"), this,
                                QStringLiteral("取消"), {QStringLiteral("确认")});
    // The tag lets alertViewClickedButtonAtIndex tell this alert from any other alert whose
    // delegate is this page.
    alert->setTag(CancelAlertTag);
    alert->show();
}

void UserOrderConfirmGen::alertViewClickedButtonAtIndex(AlertView *alertView, int buttonIndex)
{
    // Only index 1 of the tagged alert, taken as its 确认 button, goes on; the cancel button and
    // other alerts do nothing.
    if (!alertView || alertView->tag() != CancelAlertTag || buttonIndex != 1)
        return;
    if (AppDelegate *app = AppDelegate::shared()) {
        // The shared to-buy collection is emptied before the page pops; a missing AppDelegate or
        // collection is skipped.
        if (app->currentToBuyUserCarCollections)
            app->currentToBuyUserCarCollections->ArrayList.clear();
    }
    btnClickOfbuttonOfBack(nullptr);
}

void UserOrderConfirmGen::btnSubmitBuyClick(Button *)
{
    // A disabled button means a submit is already running, so a second tap does nothing.
    if (!btnSubmitBuy || !btnSubmitBuy->isEnabled())
        return;
    btnSubmitBuy->setEnabled(false);
    btnSubmitBuy->setTitle(QStringLiteral("正在提交..."));
    // A login started from this page has ended by now: the stored user counts.
    if (!UserInfo::HasAccount(userInfo))
        userInfo = UserData().getUserInfo();
    auto loader = std::make_shared<UserOrderData>();
    loader->delegate.reset(static_cast<UserOrderDataDelegate *>(this));
    // Zero means the request went out and its answer will come to ReturnUserOrderCreateResult or
    // RequestFailed; the order carries the fixed price and a second amount of 0.
    const int refused =
        loader->Create(site, userInfo, nullptr, Decimal::fromString(totalPriceForNewspaper),
                       Decimal::fromString(QStringLiteral("0")), NewspaperId, NewspaperArticleId, UserOrderTableType);
    if (refused == 0)
        return;
    // Refused before anything was sent: no answer will come.
    submitDone();
    // A refusal with no account sends the user to log in; with an account it shows a general
    // error.
    if (!UserInfo::HasAccount(userInfo))
        OrderPageParts::openLogin(this);
    else
        AlertMessage::Show(QStringLiteral("错误"), QStringLiteral("发生错误，请联系技术人员处理。"), QStringLiteral("关闭"));
}

void UserOrderConfirmGen::submitDone()
{
    // The button may be gone by now; the QPointer is then null and nothing is restored.
    if (!btnSubmitBuy)
        return;
    btnSubmitBuy->setEnabled(true);
    btnSubmitBuy->setTitle(QStringLiteral("提交"));
}

void UserOrderConfirmGen::ReturnUserOrderCreateResult(int resultCode, const UserOrderPtr &userOrder)
{
    // The button unlocks on the first answer, before the purchase request is sent, so it is usable
    // again while the second request runs.
    submitDone();
    // A code below 1, no order or an order id of 0 ends the flow with no message.
    if (resultCode < 1 || !userOrder || userOrder->UserOrderId == 0)
        return;
    // The payment page reads the order from currentUserOrder in its viewDidLoad, so this must be
    // set before that page is pushed.
    if (AppDelegate *app = AppDelegate::shared())
        app->currentUserOrder = userOrder;
    auto purchase = std::make_shared<UserOrderNewspaper>();
    purchase->UserOrderId = userOrder->UserOrderId;
    // The purchase repeats the page's ids and price against the new order; without a site its
    // SiteId is 0.
    purchase->SiteId = site ? site->SiteId : 0;
    purchase->NewspaperId = NewspaperId;
    purchase->NewspaperArticleId = NewspaperArticleId;
    purchase->SalePrice = Decimal::fromString(totalPriceForNewspaper);
    auto loader = std::make_shared<UserOrderNewspaperData>();
    loader->delegate.reset(static_cast<UserOrderNewspaperDataDelegate *>(this));
    loader->Create(site, userInfo, userOrder, purchase);
}

void UserOrderConfirmGen::ReturnUserOrderNewspaperCreateResult(int resultCode, const UserOrderNewspaperPtr &)
{
    // Only a positive code moves on, and a failure shows no message.
    if (resultCode < 1)
        return;
    NavigationController *stack = navigationController();
    if (!stack)
        return;
    // The payment page is made without a parent and handed to the navigation stack.
    stack->pushHidingBar(new UserOrderSelectPayGen, false);
}

void UserOrderConfirmGen::RequestFailed(const BaseData *)
{
    // No answer will come: the user can try again.
    submitDone();
    // The same network message is shown whatever loader is passed in.
    AlertMessage::Show(QStringLiteral("提交订单"), QStringLiteral("订单提交失败，请检查网络后重试。"), QStringLiteral("关闭"));
}
