#include "UserOrderLines.h"

#include "AccountCall.h"

int UserOrderLines::Refusal(const SitePtr &site, const UserInfoPtr &userInfo, const UserOrderPtr &userOrder)
{
    if (!userOrder || userOrder->UserOrderId == 0)
        return -1;
    return AccountCall::Refusal(site, userInfo);
}

PortalCall UserOrderLines::Call(const SitePtr &site, const char *module, const UserInfoPtr &userInfo,
                                const UserOrderPtr &userOrder)
{
    return AccountCall::Make(site, module, "list", userInfo)
        .query("user_order_id", userOrder->UserOrderId)
        .cachedAs("GetList_{site_id}_{user_id}_{user_order_id}_");
}
