#include "UserCarData.h"

const char *const UserCarData::CacheFolder = "user_car";

int UserCarData::GetList(const SitePtr &site, const UserInfoPtr &userInfo, qint64 pageIndex, qint64 pageSize,
                         bool useCache)
{
    if (!site || !userInfo)
        return -1;
    if (site->SiteUrl.isEmpty() || userInfo->UserId == 0 || !UserInfo::HasAccount(userInfo))
        return -2;
    if (pageSize < 1)
        pageSize = 20;
    if (pageIndex < 1)
        pageIndex = 1;
    const auto call = PortalCall(site, "user_car", "list")
                          .query("site_id", site->SiteId)
                          .query("ps", pageSize)
                          .query("p", pageIndex)
                          .withDeviceFields()
                          .form(userInfo->AccountFields())
                          .cacheValue("user_id", userInfo->UserId)
                          .cachedAs("GetList_{site_id}_{user_id}_{p}_{ps}");
    ReadList<UserCarCollections>(call, useCache, [this, userInfo](const UserCarCollectionsPtr &list) {
        if (auto *d = delegate.get())
            d->ReturnUserCarCollections(list, userInfo);
    });
    return 0;
}

int UserCarData::Create(const SitePtr &site, const ProductPtr &product, const UserInfoPtr &userInfo,
                        const ProductPricePtr &productPrice, qint64 buyCount)
{
    if (!HasSiteUrl(site) || !productPrice || !UserInfo::HasAccount(userInfo))
        return -11;
    const auto call = PortalCall(site, "user_car", "create")
                          .query("site_id", site->SiteId)
                          .query("product_id", product ? product->ProductId : quint64(0))
                          .query("buy_count", buyCount)
                          .query("product_price_id", productPrice->ProductPriceId)
                          .form(userInfo->AccountFields());
    // Write empties "user_car" whatever the answer's code, before the caller hears it.
    Write(call, [this](const QJsonObject &answer) {
        auto line = std::make_shared<UserCar>();
        const int code = line->ParseJsonForOne(answer);
        if (auto *d = delegate.get())
            d->ReturnUserCarCreateResult(code, line);
    });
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
    Write(call, [this](const QJsonObject &answer) {
        const int code = PortalRequest::resultCode(answer);
        if (auto *d = delegate.get())
            d->ReturnUserCarDeleteResult(code);
    });
    return 0;
}
