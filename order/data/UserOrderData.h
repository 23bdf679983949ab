#pragma once

#include "BaseData.h"
#include "Decimal.h"
#include "UserCarCollections.h"
#include "UserInfo.h"
#include "UserOrder.h"
#include "UserOrderDataDelegate.h"
#include "UserReceiveInfo.h"

#include <optional>

// The user's orders (module "user_order"). Lists are kept in the cache folder "user_order",
// which every order write empties, whatever its answer.
class UserOrderData : public LoaderOf<UserOrderDataDelegate>
{
public:
    UserOrderData() : LoaderOf(CacheFolder) {}

    // The user's orders in a state. A page size below 1 is 20 and a page index below 1 is 1.
    // -1 without a site or a user; -2 without a site address, a user id or an account name.
    int GetList(const SitePtr &site, const UserInfoPtr &userInfo, qint64 state, qint64 pageIndex, qint64 pageSize,
                bool useCache);
    // A new order. No delivery address sends "0". -11 without a site, a site address or an
    // account name, and without a readable total or shipping price.
    int Create(const SitePtr &site, const UserInfoPtr &userInfo, const UserReceiveInfoPtr &userReceiveInfo,
               const std::optional<Decimal> &totalPrice, const std::optional<Decimal> &sendPrice, quint64 newspaperId,
               quint64 newspaperArticleId, quint64 userOrderTableType);
    // The order's new state; the order takes it as soon as the portal answers, whatever the code.
    // -12 without a site, a site address, an order or an account name.
    int ModifyState(const SitePtr &site, const UserInfoPtr &userInfo, const UserOrderPtr &userOrder, qint32 state);
    // The shipping price of the cart's lines. -13 without a site, a site address, an account
    // name or a cart with lines.
    int GetSendPrice(const SitePtr &site, const UserInfoPtr &userInfo, const UserCarCollectionsPtr &userCarCollections);
    // Paying goes through the wallet on the payment page: nothing is sent here.
    int PayByAlipay(const SitePtr &site, const UserInfoPtr &userInfo, const UserOrderPtr &userOrder);

    // The display text of an order state; "未知状态" for a state the table does not hold.
    static QString GetStateName(qint64 state);

    static const char *const CacheFolder; // "user_order"
};

using UserOrderDataPtr = std::shared_ptr<UserOrderData>;
