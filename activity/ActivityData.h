#pragma once

#include "Activity.h"
#include "ActivityDataDelegate.h"
#include "BaseData.h"
#include "Channel.h"
#include "UserInfo.h"

// Activities (module "activity"): a channel's activities, the user's, one activity, and
// creating or deleting one. Answers are kept in the folder "activity", which the sign-up loader
// shares; every create or delete answer of either loader empties it.
//
// Each operation returns 0 when it was sent or answered from the cache, and a negative code,
// sending nothing, when an input is missing. In the lists a page size below 1 is 20 and a page
// index below 1 is 1.
class ActivityData : public LoaderOf<ActivityDataDelegate>
{
public:
    ActivityData() : LoaderOf(CacheFolder) {}

    // -1 without a site or a channel; -2 without a site address or with channel id 0.
    int GetListOfChannel(const SitePtr &site, const ChannelPtr &channel, qint64 pageIndex, qint64 pageSize,
                         bool useCache);
    // The portal knows the user by account name and password; a missing password goes out empty.
    // -1 without a site or an account name; -2 without a site address.
    int GetListOfUser(const SitePtr &site, const UserInfoPtr &userInfo, qint64 pageIndex, qint64 pageSize,
                      bool useCache);
    // A plain GET. -6 without a site or a site address, or with an id below 1.
    int GetOne(const SitePtr &site, qint64 activityId, bool useCache);
    // -6 without a site, a site address, an activity or an account name.
    int Create(const SitePtr &site, const UserInfoPtr &userInfo, const ActivityPtr &activity);
    // -21 without a site, a site address, an activity or an account name, or with activity id 0.
    int Delete(const SitePtr &site, const UserInfoPtr &userInfo, const ActivityPtr &activity);

    static const char *const CacheFolder; // "activity"
};

using ActivityDataPtr = std::shared_ptr<ActivityData>;
