#pragma once

#include "BaseData.h"
#include "UserInfo.h"
#include "UserOrder.h"
#include "UserOrderSendDataDelegate.h"

// The shipments of the user's orders (module "user_order_send"), kept in the folder
// "user_order_send". The portal knows shipments by user and order alone: the list carries no
// site id, and its cache name names none.
class UserOrderSendData : public LoaderOf<UserOrderSendDataDelegate>
{
public:
    UserOrderSendData() : LoaderOf(CacheFolder) {}

    // A missing order goes out as order id 0. Returns 0 when sent or answered from the cache;
    // -1 without a site or a user; -2 without a site address, with user id 0 or without an
    // account name.
    int GetList(const SitePtr &site, const UserInfoPtr &userInfo, const UserOrderPtr &userOrder, bool useCache);

    static const char *const CacheFolder; // "user_order_send"
};

using UserOrderSendDataPtr = std::shared_ptr<UserOrderSendData>;
