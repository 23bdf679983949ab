#include "AccountCall.h"

int AccountCall::Refusal(const SitePtr &site, const UserInfoPtr &userInfo)
{
    if (!site || !userInfo)
        return -1;
    if (site->SiteUrl.isEmpty() || userInfo->UserId == 0 || !UserInfo::HasAccount(userInfo))
        return -2;
    return 0;
}

PortalCall AccountCall::Make(const SitePtr &site, const QString &module, const QString &function,
                             const UserInfoPtr &userInfo)
{
    return PortalCall(site, module, function)
        .query("site_id", site->SiteId)
        .withDeviceFields()
        .form(userInfo->AccountFields())
        .cacheValue("user_id", userInfo->UserId);
}
