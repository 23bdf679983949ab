#include "UserOrderNewspaperData.h"

#include "AccountCall.h"

const char *const UserOrderNewspaperData::CacheFolder = "user_order_newspaper";

int UserOrderNewspaperData::GetList(const SitePtr &site, const UserInfoPtr &userInfo, const UserOrderPtr &userOrder,
                                    bool useCache)
{
    if (!userOrder || userOrder->UserOrderId == 0)
        return -1;
    if (const int refused = AccountCall::Refusal(site, userInfo))
        return refused;
    const auto call = AccountCall::Make(site, "user_order_newspaper", "list", userInfo)
                          .query("user_order_id", userOrder->UserOrderId)
                          .cachedAs("GetList_{site_id}_{user_id}_{user_order_id}_");
    ReadList(call, useCache,
             ListTo(delegate, &UserOrderNewspaperDataDelegate::ReturnUserOrderNewspaperCollections, userInfo));
    return 0;
}

int UserOrderNewspaperData::Create(const SitePtr &site, const UserInfoPtr &userInfo, const UserOrderPtr &userOrder,
                                   const UserOrderNewspaperPtr &userOrderNewspaper)
{
    // A purchase without a price it can state is not sent at all.
    if (!HasSiteUrl(site) || !userOrderNewspaper || !userOrder || !UserInfo::HasAccount(userInfo)
        || !userOrderNewspaper->SalePrice || userOrderNewspaper->SalePrice->isNaN())
        return -11;
    const auto call = AccountCall::Make(site, "user_order_newspaper", "create", userInfo)
                          .form("UserOrderId", userOrder->UserOrderId)
                          .form("NewspaperId", userOrderNewspaper->NewspaperId)
                          .form("NewspaperArticleId", userOrderNewspaper->NewspaperArticleId)
                          .form("SalePrice", userOrderNewspaper->SalePrice->toString());
    Write(call, RecordTo(delegate, &UserOrderNewspaperDataDelegate::ReturnUserOrderNewspaperCreateResult));
    return 0;
}
