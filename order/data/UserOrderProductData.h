#pragma once

#include "BaseData.h"
#include "UserCar.h"
#include "UserInfo.h"
#include "UserOrder.h"
#include "UserOrderProductDataDelegate.h"

// The lines of the user's orders (module "user_order_product"): the lines of one order, and a
// new line made from a cart line. Lists are kept in the folder "user_order_product", which every
// create answer empties, whatever its code.
//
// Each operation returns 0 when it was sent or answered from the cache, and a negative code,
// sending nothing, when an input is missing.
class UserOrderProductData : public LoaderOf<UserOrderProductDataDelegate>
{
public:
    UserOrderProductData() : LoaderOf(CacheFolder) {}

    // -1 without a site, a user or an order, or with order id 0; -2 without a site address, with
    // user id 0 or without an account name.
    int GetList(const SitePtr &site, const UserInfoPtr &userInfo, const UserOrderPtr &userOrder, bool useCache);
    // Copies the cart line into a line of the order: its BuyCount goes as the line's SaleCount and
    // its BuyPrice as the line's Subtotal. -11 without a site, a site address, the cart line, the
    // order or an account name.
    int Create(const SitePtr &site, const UserInfoPtr &userInfo, const UserOrderPtr &userOrder,
               const UserCarPtr &userCar);

    static const char *const CacheFolder; // "user_order_product"
};

using UserOrderProductDataPtr = std::shared_ptr<UserOrderProductData>;
