#include "ActivityData.h"

#include "ActivityCollections.h"

const char *const ActivityData::CacheFolder = "activity";

namespace {
void adjustPage(qint64 &pageIndex, qint64 &pageSize)
{
    if (pageSize < 1)
        pageSize = 20;
    if (pageIndex < 1)
        pageIndex = 1;
}
}

int ActivityData::GetListOfChannel(const SitePtr &site, const ChannelPtr &channel, qint64 pageIndex,
                                   qint64 pageSize, bool useCache)
{
    if (!site || !channel)
        return -1;
    if (site->SiteUrl.isEmpty() || channel->ChannelId == 0)
        return -2;
    adjustPage(pageIndex, pageSize);
    // The name ends in an underscore; the sign-up list names its entries the same way.
    const auto call = PortalCall(site, "activity", "list_of_channel")
                          .query("site_id", site->SiteId)
                          .query("channel_id", channel->ChannelId)
                          .query("ps", pageSize)
                          .query("p", pageIndex)
                          .withDeviceFields()
                          .cachedAs("GetList_{site_id}_{channel_id}_{p}_{ps}_");
    ReadList<ActivityCollections>(call, useCache, [this, channel](const ActivityCollectionsPtr &list) {
        if (auto *d = delegate.get())
            d->ReturnActivityCollectionsOfChannel(list, channel);
    });
    return 0;
}

int ActivityData::GetListOfUser(const SitePtr &site, const UserInfoPtr &userInfo, qint64 pageIndex, qint64 pageSize,
                                bool useCache)
{
    if (!site || !UserInfo::HasAccount(userInfo))
        return -1;
    if (site->SiteUrl.isEmpty())
        return -2;
    adjustPage(pageIndex, pageSize);
    // No user id in the query: the portal knows the user by account name and password. The
    // cache name carries the id, so that two users on one device keep their own lists.
    const auto call = PortalCall(site, "activity", "list_of_user")
                          .query("site_id", site->SiteId)
                          .query("ps", pageSize)
                          .query("p", pageIndex)
                          .withDeviceFields()
                          .form(userInfo->AccountFields())
                          .cacheValue("user_id", userInfo->UserId)
                          .cachedAs("GetListOfUser_{site_id}_{user_id}_{p}_{ps}");
    ReadList<ActivityCollections>(call, useCache, [this](const ActivityCollectionsPtr &list) {
        if (auto *d = delegate.get())
            d->ReturnActivityListOfUser(list);
    });
    return 0;
}

int ActivityData::GetOne(const SitePtr &site, qint64 activityId, bool useCache)
{
    if (!HasSiteUrl(site) || activityId < 1)
        return -6;
    const auto call = PortalCall(site, "activity", "get_one")
                          .get()
                          .query("site_id", site->SiteId)
                          .query("activity_id", activityId)
                          .cachedAs("GenOne{activity_id}");
    Read(call, useCache, [this](const QJsonObject &answer) {
        auto activity = std::make_shared<Activity>();
        const int code = activity->ParseJsonForOne(answer);
        if (auto *d = delegate.get())
            d->ReturnActivityOfGetOne(code, activity);
    });
    return 0;
}

int ActivityData::Create(const SitePtr &site, const UserInfoPtr &userInfo, const ActivityPtr &activity)
{
    if (!HasSiteUrl(site) || !activity || !UserInfo::HasAccount(userInfo))
        return -6;
    const auto call = PortalCall(site, "activity", "create")
                          .query("site_id", site->SiteId)
                          .form(userInfo->AccountFields())
                          .form("ActivityId", activity->ActivityId);
    // Write empties "activity" whatever the answer's code, before the page hears it.
    Write(call, [this](const QJsonObject &answer) {
        auto created = std::make_shared<Activity>();
        const int code = created->ParseJsonForOne(answer);
        if (auto *d = delegate.get())
            d->ReturnActivityCreateResult(code, created);
    });
    return 0;
}

int ActivityData::Delete(const SitePtr &site, const UserInfoPtr &userInfo, const ActivityPtr &activity)
{
    if (!HasSiteUrl(site) || !activity || !UserInfo::HasAccount(userInfo) || activity->ActivityId == 0)
        return -21;
    const auto call = PortalCall(site, "activity", "delete")
                          .query("site_id", site->SiteId)
                          .form(userInfo->AccountFields())
                          .form("ActivityId", activity->ActivityId);
    Write(call, [this](const QJsonObject &answer) {
        const int code = PortalRequest::resultCode(answer);
        if (auto *d = delegate.get())
            d->ReturnActivityDeleteResult(code);
    });
    return 0;
}
