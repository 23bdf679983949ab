/*
 * Builds the order calls. The list is paged and filtered by state, and goes through ReadList.
 * Creating an order and changing an order's state go through Write. Asking the shipping price for
 * a set of cart lines goes through Send. Each method returns 0 once handed on, and returns -11,
 * -12 or -13 without sending when its checks fail; list refusals come from AccountCall::Refusal.
 * GetStateName turns a state number into a display name.
 */
#include "UserOrderData.h"

#include "AccountCall.h"

#include <QJsonValue>
#include <QStringList>

const char *const UserOrderData::CacheFolder = "user_order";

namespace {
// A readable amount: given and a number.
bool usable(const std::optional<Decimal> &amount)
{
    // An empty optional or a NaN amount fails this test, and Create relies on it before
    // dereferencing both prices.
    return amount && !amount->isNaN();
}

// The shipping price as the portal writes it, a number or a text alike.
QString priceText(const QJsonValue &value)
{
    // Example: the text "12.50" stays "12.50", while the number 12.5 becomes "12.5" at up to 15
    // significant digits.
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 15);
    // Null, a bool, an array or an object all give empty text.
    return QString();
}
}

int UserOrderData::GetList(const SitePtr &site, const UserInfoPtr &userInfo, qint64 state, qint64 pageIndex,
                           qint64 pageSize, bool useCache)
{
    if (const int refused = AccountCall::Refusal(site, userInfo))
        return refused;
    const auto call = AccountCall::Make(site, "user_order", "list", userInfo)
                          .pageSizeFirst(pageIndex, pageSize)
                          .query("State", PortalCall::signedText(state))
                          .cachedAs("GetList_{site_id}_{user_id}_{p}_{ps}_{State}");
    ReadList(call, useCache, ListTo(delegate, &UserOrderDataDelegate::ReturnUserOrderCollections, userInfo));
    return 0;
}

int UserOrderData::Create(const SitePtr &site, const UserInfoPtr &userInfo, const UserReceiveInfoPtr &userReceiveInfo,
                          const std::optional<Decimal> &totalPrice, const std::optional<Decimal> &sendPrice,
                          quint64 newspaperId, quint64 newspaperArticleId, quint64 userOrderTableType)
{
    // An order without a price it can state is not sent at all.
    if (!HasSiteUrl(site) || !UserInfo::HasAccount(userInfo) || !usable(totalPrice) || !usable(sendPrice))
        return -11;
    // Both prices passed usable above, so they hold values here; a missing receive-info goes out
    // as id 0.
    const auto call = AccountCall::Make(site, "user_order", "create", userInfo)
                          .form("AllPrice", totalPrice->toString())
                          .form("SendPrice", sendPrice->toString())
                          .form("UserReceiveInfoId", userReceiveInfo ? userReceiveInfo->UserReceiveInfoId : quint64(0))
                          .form("NewspaperId", newspaperId)
                          .form("NewspaperArticleId", newspaperArticleId)
                          .form("UserOrderTableType", userOrderTableType);
    Write(call, RecordTo(delegate, &UserOrderDataDelegate::ReturnUserOrderCreateResult));
    return 0;
}

int UserOrderData::ModifyState(const SitePtr &site, const UserInfoPtr &userInfo, const UserOrderPtr &userOrder,
                               qint32 state)
{
    if (!HasSiteUrl(site) || !userOrder || !UserInfo::HasAccount(userInfo))
        return -12;
    const auto call = AccountCall::Make(site, "user_order", "modify_state", userInfo)
                          .form("UserOrderId", userOrder->UserOrderId)
                          .form("State", state);
    // Whatever code the portal returns, the caller's order object takes the requested state before
    // the delegate hears.
    Write(call, [this, userOrder, state](const QJsonObject &answer) {
        const int code = PortalRequest::resultCode(answer);
        // Example: a state of -1 becomes qint64 -1, which stored as quint64 reads as
        // 18446744073709551615.
        userOrder->State = quint64(qint64(state));
        if (auto *d = delegate.get())
            d->ReturnUserOrderModifyStateResult(code, userOrder);
    });
    return 0;
}

int UserOrderData::GetSendPrice(const SitePtr &site, const UserInfoPtr &userInfo,
                                const UserCarCollectionsPtr &userCarCollections)
{
    if (!HasSiteUrl(site) || !UserInfo::HasAccount(userInfo) || !userCarCollections
        || userCarCollections->ArrayList.isEmpty())
        return -13;
    QStringList ids;
    // Each line adds one comma-separated entry, and a null line counts as id 0, so three lines
    // always give three entries.
    for (const UserCarPtr &line : userCarCollections->ArrayList)
        ids.append(PortalCall::unsignedText(line ? line->UserCarId : quint64(0)));
    const auto call = AccountCall::Make(site, "user_order", "send_price_for_confirm", userInfo)
                          .form("UserCarIds", ids.join(QLatin1Char(',')));
    // Neither kept nor emptying anything.
    Send(call, [this](const QJsonObject &answer) {
        const int code = PortalRequest::resultCode(answer);
        // A missing key gives a price of 0, while a key holding neither text nor a number passes
        // empty text to Decimal::fromString.
        const QJsonValue price = answer.value(QStringLiteral("user_order_send_price"));
        const Decimal sendPrice = price.isUndefined() ? Decimal::fromString(QStringLiteral("0"))
                                                      : Decimal::fromString(priceText(price));
        if (auto *d = delegate.get())
            d->ReturnUserOrderGetSendPriceResult(code, sendPrice);
    });
    return 0;
}

int UserOrderData::PayByAlipay(const SitePtr &, const UserInfoPtr &, const UserOrderPtr &)
{
    return 0;
}

QString UserOrderData::GetStateName(qint64 state)
{
    // Any number not listed, negatives included, falls to the default name.
    switch (state) {
    case 0:
        return QStringLiteral("新建");
    case 10:
        return QStringLiteral("未付款");
    case 15:
        return QStringLiteral("货到付款");
    case 20:
        return QStringLiteral("已付款，未发货");
    case 25:
        return QStringLiteral("已发货");
    case 30:
        return QStringLiteral("交易完成");
    case 31:
        return QStringLiteral("交易完成，已评价");
    case 40:
        return QStringLiteral("交易关闭");
    case 50:
        return QStringLiteral("申请退款");
    case 55:
        return QStringLiteral("退款完成");
    case 70:
        return QStringLiteral("未评价");
    case 100:
        return QStringLiteral("已删");
    default:
        return QStringLiteral("未知状态");
    }
}
