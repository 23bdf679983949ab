/*
 * Builds the cart calls. The list goes through AccountCall and ReadList, with a cache name for
 * each site, user and page. Adding and removing lines go through Write, with the account fields in
 * the form. Each method returns 0 once its call is handed on.
 */
#include "UserCarData.h"

#include "AccountCall.h"

const char *const UserCarData::CacheFolder = "user_car";

int UserCarData::GetList(const SitePtr &site, const UserInfoPtr &userInfo, qint64 pageIndex, qint64 pageSize,
                         bool useCache)
{
    // Any nonzero code from AccountCall::Refusal is passed straight back, so the caller sees that
    // function's codes, not codes of this file.
    if (const int refused = AccountCall::Refusal(site, userInfo))
        return refused;
    const auto call = AccountCall::Make(site, "user_car", "list", userInfo)
                          .pageSizeFirst(pageIndex, pageSize)
                          .cachedAs("GetList_{site_id}_{user_id}_{p}_{ps}");
    ReadList(call, useCache, ListTo(delegate, &UserCarDataDelegate::ReturnUserCarCollections, userInfo));
    return 0;
}

int UserCarData::Create(const SitePtr &site, const ProductPtr &product, const UserInfoPtr &userInfo,
                        const ProductPricePtr &productPrice, qint64 buyCount)
{
    if (!HasSiteUrl(site) || !productPrice || !UserInfo::HasAccount(userInfo))
        return -11;
    // A missing product is sent as id 0 rather than refused; only the price option, the site
    // address and the account are required.
    const auto call = PortalCall(site, "user_car", "create")
                          .query("site_id", site->SiteId)
                          .query("product_id", product ? product->ProductId : quint64(0))
                          .query("buy_count", buyCount)
                          .query("product_price_id", productPrice->ProductPriceId)
                          .form(userInfo->AccountFields());
    // Write empties "user_car" whatever the answer's code, before the caller hears it.
    Write(call, RecordTo(delegate, &UserCarDataDelegate::ReturnUserCarCreateResult));
    return 0;
}

int UserCarData::Delete(const SitePtr &site, const UserInfoPtr &userInfo, const UserCarPtr &userCar)
{
    if (!HasSiteUrl(site) || !UserInfo::HasAccount(userInfo))
        return -12;
    const auto call = PortalCall(site, "user_car", "delete")
                          .query("site_id", site->SiteId)
                          .query("user_car_id", userCar ? userCar->UserCarId : quint64(0))
                          .form(userInfo->AccountFields());
    // Here CodeTo is used because the delete answer reaches the delegate as a code alone, with no
    // line.
    Write(call, CodeTo(delegate, &UserCarDataDelegate::ReturnUserCarDeleteResult));
    return 0;
}
