#include "UserOrderSendData.h"

#include "AccountCall.h"

const char *const UserOrderSendData::CacheFolder = "user_order_send";

int UserOrderSendData::GetList(const SitePtr &site, const UserInfoPtr &userInfo, const UserOrderPtr &userOrder,
                               bool useCache)
{
    if (const int refused = AccountCall::Refusal(site, userInfo))
        return refused;
    const auto call = PortalCall(site, "user_order_send", "list")
                          .query("user_order_id", userOrder ? userOrder->UserOrderId : quint64(0))
                          .withDeviceFields()
                          .form(userInfo->AccountFields())
                          .cacheValue("user_id", userInfo->UserId)
                          .cachedAs("GetList_{user_id}_{user_order_id}_");
    ReadList(call, useCache,
             ListTo(delegate, &UserOrderSendDataDelegate::ReturnUserOrderSendCollections, userInfo, userOrder));
    return 0;
}
