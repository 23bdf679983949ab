#include "UserOrderSendData.h"

const char *const UserOrderSendData::CacheFolder = "user_order_send";

int UserOrderSendData::GetList(const SitePtr &site, const UserInfoPtr &userInfo, const UserOrderPtr &userOrder,
                               bool useCache)
{
    if (!site || !userInfo)
        return -1;
    if (site->SiteUrl.isEmpty() || userInfo->UserId == 0 || !UserInfo::HasAccount(userInfo))
        return -2;
    const auto call = PortalCall(site, "user_order_send", "list")
                          .query("user_order_id", userOrder ? userOrder->UserOrderId : quint64(0))
                          .withDeviceFields()
                          .form(userInfo->AccountFields())
                          .cacheValue("user_id", userInfo->UserId)
                          .cachedAs("GetList_{user_id}_{user_order_id}_");
    ReadList<UserOrderSendCollections>(call, useCache,
                                       [this, userInfo, userOrder](const UserOrderSendCollectionsPtr &list) {
                                           if (auto *d = delegate.get())
                                               d->ReturnUserOrderSendCollections(list, userInfo, userOrder);
                                       });
    return 0;
}
