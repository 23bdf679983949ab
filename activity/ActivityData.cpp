/*
 * Sends the activity module's portal calls and routes each answer to the delegate. Lists go
 * through ListTo, a single activity and a creation through RecordTo, and a deletion through
 * CodeTo. GetOne, Create and Delete check their inputs first: they return a nonzero code without
 * calling when a check fails, or 0 once the call has been made. The user list returns
 * AccountCall's refusal code instead.
 */
#include "ActivityData.h"

#include "AccountCall.h"
#include "ActivityCollections.h"

const char *const ActivityData::CacheFolder = "activity";

namespace {
// The name ends in an underscore; the sign-up list names its entries the same way.
const ListUnder ListOfChannel{"activity", "list_of_channel", "channel_id", ListUnder::SizeFirst,
                              "GetList_{site_id}_{channel_id}_{p}_{ps}_"};
}

int ActivityData::GetListOfChannel(const SitePtr &site, const ChannelPtr &channel, qint64 pageIndex,
                                   qint64 pageSize, bool useCache)
{
    // The channel is handed on with the list, so the delegate can tell which channel an answer
    // belongs to.
    return ReadUnder(ListOfChannel, site, channel, &Channel::ChannelId, pageIndex, pageSize, useCache,
                     ListTo(delegate, &ActivityDataDelegate::ReturnActivityCollectionsOfChannel, channel));
}

int ActivityData::GetListOfUser(const SitePtr &site, const UserInfoPtr &userInfo, qint64 pageIndex, qint64 pageSize,
                                bool useCache)
{
    // A nonzero refusal skips the call and is returned unchanged; 0 means the call was made.
    const int refused = AccountCall::ListOfUserRefusal(site, userInfo);
    if (refused == 0)
        ReadList(AccountCall::ListOfUser(site, "activity", userInfo, pageIndex, pageSize), useCache,
                 ListTo(delegate, &ActivityDataDelegate::ReturnActivityListOfUser));
    return refused;
}

int ActivityData::GetOne(const SitePtr &site, qint64 activityId, bool useCache)
{
    // Ids below 1, such as 0 or -3, are refused with -6 before any call.
    if (!HasSiteUrl(site) || activityId < 1)
        return -6;
    const auto call = PortalCall(site, "activity", "get_one")
                          .get()
                          .query("site_id", site->SiteId)
                          .query("activity_id", activityId)
                          .cachedAs("GenOne{activity_id}");
    Read(call, useCache, RecordTo(delegate, &ActivityDataDelegate::ReturnActivityOfGetOne));
    return 0;
}

int ActivityData::Create(const SitePtr &site, const UserInfoPtr &userInfo, const ActivityPtr &activity)
{
    // Missing site, activity or account gives -6 here, while Delete returns -21 for the same
    // checks plus a zero id.
    if (!HasSiteUrl(site) || !activity || !UserInfo::HasAccount(userInfo))
        return -6;
    // Only the activity's ActivityId is sent with the call.
    const auto call = AccountCall::WithoutDevice(site, "activity", "create", userInfo)
                          .form("ActivityId", activity->ActivityId);
    // Write empties "activity" whatever the answer's code, before the page hears it.
    Write(call, RecordTo(delegate, &ActivityDataDelegate::ReturnActivityCreateResult));
    return 0;
}

int ActivityData::Delete(const SitePtr &site, const UserInfoPtr &userInfo, const ActivityPtr &activity)
{
    if (!HasSiteUrl(site) || !activity || !UserInfo::HasAccount(userInfo) || activity->ActivityId == 0)
        return -21;
    const auto call = AccountCall::WithoutDevice(site, "activity", "delete", userInfo)
                          .form("ActivityId", activity->ActivityId);
    Write(call, CodeTo(delegate, &ActivityDataDelegate::ReturnActivityDeleteResult));
    return 0;
}
