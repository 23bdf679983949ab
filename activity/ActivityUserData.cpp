#include "ActivityUserData.h"

int ActivityUserData::GetListOfActivity(const SitePtr &site, const ActivityPtr &activity, qint64 pageIndex,
                                        qint64 pageSize, bool useCache)
{
    if (!site || !activity)
        return -1;
    if (site->SiteUrl.isEmpty() || activity->ActivityId == 0)
        return -2;
    if (pageSize < 1)
        pageSize = 20;
    if (pageIndex < 1)
        pageIndex = 1;
    // The portal lists sign-ups under the module "activity".
    const auto call = PortalCall(site, "activity", "list")
                          .query("site_id", site->SiteId)
                          .query("activity_id", activity->ActivityId)
                          .query("ps", pageSize)
                          .query("p", pageIndex)
                          .withDeviceFields()
                          .cachedAs("GetList_{site_id}_{activity_id}_{p}_{ps}_");
    ReadList<ActivityUserCollections>(call, useCache, [this, activity](const ActivityUserCollectionsPtr &list) {
        if (auto *d = delegate.get())
            d->ReturnActivityUserCollections(list, activity);
    });
    return 0;
}

int ActivityUserData::Create(const SitePtr &site, const UserInfoPtr &userInfo, const ActivityPtr &activity)
{
    if (!HasSiteUrl(site) || !activity || !UserInfo::HasAccount(userInfo))
        return -6;
    // The sign-up module spells the id in lower case.
    const auto call = PortalCall(site, "activity_user", "create")
                          .query("site_id", site->SiteId)
                          .form(userInfo->AccountFields())
                          .form("activity_id", activity->ActivityId);
    // Write empties "activity" whatever the answer's code, before the page hears it: a sign-up
    // changes the user's list and the activity itself.
    Write(call, [this, userInfo](const QJsonObject &answer) {
        auto answered = std::make_shared<Activity>();
        const int code = answered->ParseJsonForOne(answer);
        if (auto *d = delegate.get())
            d->ReturnActivityUserCreateResult(code, answered, userInfo);
    });
    return 0;
}

int ActivityUserData::Delete(const SitePtr &site, const UserInfoPtr &userInfo, const ActivityPtr &activity)
{
    if (!HasSiteUrl(site) || !activity || !UserInfo::HasAccount(userInfo) || activity->ActivityId == 0)
        return -21;
    const auto call = PortalCall(site, "activity_user", "delete")
                          .query("site_id", site->SiteId)
                          .form(userInfo->AccountFields())
                          .form("activity_id", activity->ActivityId);
    Write(call, [this, activity, userInfo](const QJsonObject &answer) {
        const int code = PortalRequest::resultCode(answer);
        if (auto *d = delegate.get())
            d->ReturnActivityUserDeleteResult(code, activity, userInfo);
    });
    return 0;
}
