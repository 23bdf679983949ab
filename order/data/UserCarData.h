#pragma once

#include "BaseData.h"
#include "Product.h"
#include "ProductPrice.h"
#include "UserCar.h"
#include "UserCarDataDelegate.h"
#include "UserInfo.h"

// The user's cart on the portal (module "user_car"): its lines page by page, adding a line and
// removing one. Lists are kept in the folder "user_car", which every add or remove answer
// empties, whatever its code.
//
// Each operation returns 0 when it was sent or answered from the cache, and a negative code,
// sending nothing, when an input is missing.
class UserCarData : public LoaderOf<UserCarDataDelegate>
{
public:
    UserCarData() : LoaderOf(CacheFolder) {}

    // A page size below 1 is 20 and a page index below 1 is 1.
    // -1 without a site or a user; -2 without a site address, with user id 0 or without an
    // account name.
    int GetList(const SitePtr &site, const UserInfoPtr &userInfo, qint64 pageIndex, qint64 pageSize, bool useCache);
    // Adds `buyCount` of a product at one of its price options. A missing product goes out as
    // product id 0. -11 without a site, a site address, the price option or an account name.
    int Create(const SitePtr &site, const ProductPtr &product, const UserInfoPtr &userInfo,
               const ProductPricePtr &productPrice, qint64 buyCount);
    // A missing line goes out as id 0. -12 without a site, a site address or an account name.
    int Delete(const SitePtr &site, const UserInfoPtr &userInfo, const UserCarPtr &userCar);

    static const char *const CacheFolder; // "user_car"
};

using UserCarDataPtr = std::shared_ptr<UserCarData>;
