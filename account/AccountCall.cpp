/*
 * Builds the portal calls that name the logged-in user by account fields, and the checks that tell
 * whether such a call can be made. The Refusal functions return 0 when the call may go ahead and a
 * negative code otherwise. Make and ListOfUser dereference the site and the user, so callers run
 * the matching Refusal first.
 */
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

PortalCall AccountCall::WithoutDevice(const SitePtr &site, const QString &module, const QString &function,
                                      const UserInfoPtr &userInfo)
{
    return PortalCall(site, module, function).query("site_id", site->SiteId).form(userInfo->AccountFields());
}

int AccountCall::ListOfUserRefusal(const SitePtr &site, const UserInfoPtr &userInfo)
{
    if (!site || !UserInfo::HasAccount(userInfo))
        return -1;
    if (site->SiteUrl.isEmpty())
        return -2;
    return 0;
}

PortalCall AccountCall::ListOfUser(const SitePtr &site, const QString &module, const UserInfoPtr &userInfo,
                                   qint64 pageIndex, qint64 pageSize)
{
    // Builds on Make, so the query, the device fields, the account form and the user_id cache
    // value all come with it before the page and the cache name are added.
    return Make(site, module, QStringLiteral("list_of_user"), userInfo)
        .pageSizeFirst(pageIndex, pageSize)
        .cachedAs(QStringLiteral("GetListOfUser_{site_id}_{user_id}_{p}_{ps}"));
}
