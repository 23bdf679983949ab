#include "UserOrderNewspaperData.h"

const char *const UserOrderNewspaperData::CacheFolder = "user_order_newspaper";

int UserOrderNewspaperData::GetList(const SitePtr &site, const UserInfoPtr &userInfo, const UserOrderPtr &userOrder,
                                    bool useCache)
{
    if (!site || !userInfo || !userOrder || userOrder->UserOrderId == 0)
        return -1;
    if (site->SiteUrl.isEmpty() || userInfo->UserId == 0 || !UserInfo::HasAccount(userInfo))
        return -2;
    const auto call = PortalCall(site, "user_order_newspaper", "list")
                          .query("site_id", site->SiteId)
                          .query("user_order_id", userOrder->UserOrderId)
                          .withDeviceFields()
                          .form(userInfo->AccountFields())
                          .cacheValue("user_id", userInfo->UserId)
                          .cachedAs("GetList_{site_id}_{user_id}_{user_order_id}_");
    ReadList<UserOrderNewspaperCollections>(
        call, useCache, [this, userInfo](const UserOrderNewspaperCollectionsPtr &list) {
            if (auto *d = delegate.get())
                d->ReturnUserOrderNewspaperCollections(list, userInfo);
        });
    return 0;
}

int UserOrderNewspaperData::Create(const SitePtr &site, const UserInfoPtr &userInfo, const UserOrderPtr &userOrder,
                                   const UserOrderNewspaperPtr &userOrderNewspaper)
{
    // A purchase without a price it can state is not sent at all.
    if (!HasSiteUrl(site) || !userOrderNewspaper || !userOrder || !UserInfo::HasAccount(userInfo)
        || !userOrderNewspaper->SalePrice || userOrderNewspaper->SalePrice->isNaN())
        return -11;
    const auto call = PortalCall(site, "user_order_newspaper", "create")
                          .query("site_id", site->SiteId)
                          .withDeviceFields()
                          .form(userInfo->AccountFields())
                          .form("UserOrderId", userOrder->UserOrderId)
                          .form("NewspaperId", userOrderNewspaper->NewspaperId)
                          .form("NewspaperArticleId", userOrderNewspaper->NewspaperArticleId)
                          .form("SalePrice", userOrderNewspaper->SalePrice->toString());
    Write(call, [this](const QJsonObject &answer) {
        auto purchase = std::make_shared<UserOrderNewspaper>();
        const int code = purchase->ParseJsonForOne(answer);
        if (auto *d = delegate.get())
            d->ReturnUserOrderNewspaperCreateResult(code, purchase);
    });
    return 0;
}
