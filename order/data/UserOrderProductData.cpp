#include "UserOrderProductData.h"

#include "AccountCall.h"
#include "UserOrderLines.h"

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
    const int refused = UserOrderLines::Refusal(site, userInfo, userOrder);
    if (refused == 0)
        ReadList(UserOrderLines::Call(site, "user_order_product", userInfo, userOrder), useCache,
                 ListTo(delegate, &UserOrderProductDataDelegate::ReturnUserOrderProductCollections,
                        userInfo));
    return refused;
}

int UserOrderProductData::Create(const SitePtr &site, const UserInfoPtr &userInfo, const UserOrderPtr &userOrder,
                                 const UserCarPtr &userCar)
{
    if (!HasSiteUrl(site) || !userCar || !userOrder || !UserInfo::HasAccount(userInfo))
        return -11;
    const auto call = AccountCall::Make(site, "user_order_product", "create", userInfo)
                          .form("UserOrderId", userOrder->UserOrderId)
                          .form("ProductId", userCar->ProductId)
                          .form("ProductPriceId", userCar->ProductPriceId)
                          .form("ActivityProductId", userCar->ActivityProductId)
                          .form("ProductPriceValue", priceText(userCar->ProductPriceValue))
                          .form("SalePrice", priceText(userCar->SalePrice))
                          .form("SaleCount", userCar->BuyCount)
                          .form("Subtotal", priceText(userCar->BuyPrice));
    // Write empties "user_order_product" whatever the answer's code, before the caller hears it.
    Write(call, RecordTo(delegate, &UserOrderProductDataDelegate::ReturnUserOrderProductCreateResult));
    return 0;
}
