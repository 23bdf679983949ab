#include "ActivityUserData.h"

#include "AccountCall.h"

namespace {
// The portal lists sign-ups under the module "activity".
const ListUnder ListOfActivity{"activity", "list", "activity_id", ListUnder::SizeFirst,
                               "GetList_{site_id}_{activity_id}_{p}_{ps}_"};
}

int ActivityUserData::GetListOfActivity(const SitePtr &site, const ActivityPtr &activity, qint64 pageIndex,
                                        qint64 pageSize, bool useCache)
{
    return ReadUnder(ListOfActivity, site, activity, &Activity::ActivityId, pageIndex, pageSize, useCache,
                     ListTo(delegate, &ActivityUserDataDelegate::ReturnActivityUserCollections, activity));
}

int ActivityUserData::Create(const SitePtr &site, const UserInfoPtr &userInfo, const ActivityPtr &activity)
{
    if (!HasSiteUrl(site) || !activity || !UserInfo::HasAccount(userInfo))
        return -6;
    // The sign-up module spells the id in lower case.
    const auto call = AccountCall::WithoutDevice(site, "activity_user", "create", userInfo)
                          .form("activity_id", activity->ActivityId);
    // Write empties "activity" whatever the answer's code, before the page hears it: a sign-up
    // changes the user's list and the activity itself.
    Write(call, RecordTo(delegate, &ActivityUserDataDelegate::ReturnActivityUserCreateResult, userInfo));
    return 0;
}

int ActivityUserData::Delete(const SitePtr &site, const UserInfoPtr &userInfo, const ActivityPtr &activity)
{
    if (!HasSiteUrl(site) || !activity || !UserInfo::HasAccount(userInfo) || activity->ActivityId == 0)
        return -21;
    const auto call = AccountCall::WithoutDevice(site, "activity_user", "delete", userInfo)
                          .form("activity_id", activity->ActivityId);
    Write(call, CodeTo(delegate, &ActivityUserDataDelegate::ReturnActivityUserDeleteResult, activity, userInfo));
    return 0;
}
