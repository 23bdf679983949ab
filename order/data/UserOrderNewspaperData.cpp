#include "UserOrderNewspaperData.h"

#include "AccountCall.h"
#include "UserOrderLines.h"

const char *const UserOrderNewspaperData::CacheFolder = "user_order_newspaper";

int UserOrderNewspaperData::GetList(const SitePtr &site, const UserInfoPtr &userInfo, const UserOrderPtr &userOrder,
                                    bool useCache)
{
    const int refused = UserOrderLines::Refusal(site, userInfo, userOrder);
    if (refused == 0)
        ReadList(UserOrderLines::Call(site, "user_order_newspaper", userInfo, userOrder), useCache,
                 ListTo(delegate, &UserOrderNewspaperDataDelegate::ReturnUserOrderNewspaperCollections,
                        userInfo));
    return refused;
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
