#pragma once

#include "BaseData.h"
#include "UserInfo.h"
#include "UserOrder.h"
#include "UserOrderNewspaper.h"
#include "UserOrderNewspaperDataDelegate.h"

// Newspaper purchases (module "user_order_newspaper"): which order paid for which issue and
// article. Lists are kept in the cache folder "user_order_newspaper", which a purchase write
// empties, whatever its answer.
class UserOrderNewspaperData : public LoaderOf<UserOrderNewspaperDataDelegate>
{
public:
    UserOrderNewspaperData() : LoaderOf(CacheFolder) {}

    // The purchases of an order. -1 without a site, a user or an order, or with order id 0; -2
    // without a site address, a user id or an account name.
    int GetList(const SitePtr &site, const UserInfoPtr &userInfo, const UserOrderPtr &userOrder, bool useCache);
    // A new purchase for the order: its id from the order, issue, article and price from the
    // record. -11 without a site, a site address, the record, the order or an account name, and
    // without a readable price.
    int Create(const SitePtr &site, const UserInfoPtr &userInfo, const UserOrderPtr &userOrder,
               const UserOrderNewspaperPtr &userOrderNewspaper);

    static const char *const CacheFolder; // "user_order_newspaper"
};

using UserOrderNewspaperDataPtr = std::shared_ptr<UserOrderNewspaperData>;
