#pragma once

#include "Activity.h"
#include "ActivityData.h"
#include "ActivityUserDataDelegate.h"
#include "BaseData.h"
#include "UserInfo.h"

// Sign-ups for activities (module "activity_user"; their list is a function of the module
// "activity"). Answers share the activities' folder "activity", which every sign-up or
// withdrawal answer empties.
class ActivityUserData : public LoaderOf<ActivityUserDataDelegate>
{
public:
    ActivityUserData() : LoaderOf(ActivityData::CacheFolder) {}

    // The sign-ups of an activity. A page size below 1 is 20 and a page index below 1 is 1.
    // -1 without a site or an activity; -2 without a site address or with activity id 0.
    int GetListOfActivity(const SitePtr &site, const ActivityPtr &activity, qint64 pageIndex, qint64 pageSize,
                          bool useCache);
    // The user's sign-up. -6 without a site, a site address, an activity or an account name.
    int Create(const SitePtr &site, const UserInfoPtr &userInfo, const ActivityPtr &activity);
    // The user's withdrawal. -21 without a site, a site address, an activity or an account name,
    // or with activity id 0.
    int Delete(const SitePtr &site, const UserInfoPtr &userInfo, const ActivityPtr &activity);
};

using ActivityUserDataPtr = std::shared_ptr<ActivityUserData>;
