#include "UserOrderProductData.h"

const char *const UserOrderProductData::CacheFolder = "user_order_product";

namespace {
// A price as its own text ("29.7": no trailing zeros); a price the cart line lacks goes out
// empty.
QString priceText(const std::optional<Decimal> &price)
{
    return price ? price->toString() : QString(QLatin1String(""));
}
}

int UserOrderProductData::GetList(const SitePtr &site, const UserInfoPtr &userInfo, const UserOrderPtr &userOrder,
                                  bool useCache)
{
    if (!site || !userInfo || !userOrder || userOrder->UserOrderId == 0)
        return -1;
    if (site->SiteUrl.isEmpty() || userInfo->UserId == 0 || !UserInfo::HasAccount(userInfo))
        return -2;
    const auto call = PortalCall(site, "user_order_product", "list")
                          .query("site_id", site->SiteId)
                          .query("user_order_id", userOrder->UserOrderId)
                          .withDeviceFields()
                          .form(userInfo->AccountFields())
                          .cacheValue("user_id", userInfo->UserId)
                          .cachedAs("GetList_{site_id}_{user_id}_{user_order_id}_");
    ReadList<UserOrderProductCollections>(call, useCache,
                                          [this, userInfo](const UserOrderProductCollectionsPtr &list) {
                                              if (auto *d = delegate.get())
                                                  d->ReturnUserOrderProductCollections(list, userInfo);
                                          });
    return 0;
}

int UserOrderProductData::Create(const SitePtr &site, const UserInfoPtr &userInfo, const UserOrderPtr &userOrder,
                                 const UserCarPtr &userCar)
{
    if (!HasSiteUrl(site) || !userCar || !userOrder || !UserInfo::HasAccount(userInfo))
        return -11;
    const auto call = PortalCall(site, "user_order_product", "create")
                          .query("site_id", site->SiteId)
                          .withDeviceFields()
                          .form(userInfo->AccountFields())
                          .form("UserOrderId", userOrder->UserOrderId)
                          .form("ProductId", userCar->ProductId)
                          .form("ProductPriceId", userCar->ProductPriceId)
                          .form("ActivityProductId", userCar->ActivityProductId)
                          .form("ProductPriceValue", priceText(userCar->ProductPriceValue))
                          .form("SalePrice", priceText(userCar->SalePrice))
                          .form("SaleCount", userCar->BuyCount)
                          .form("Subtotal", priceText(userCar->BuyPrice));
    // Write empties "user_order_product" whatever the answer's code, before the caller hears it.
    Write(call, [this](const QJsonObject &answer) {
        auto line = std::make_shared<UserOrderProduct>();
        const int code = line->ParseJsonForOne(answer);
        if (auto *d = delegate.get())
            d->ReturnUserOrderProductCreateResult(code, line);
    });
    return 0;
}
