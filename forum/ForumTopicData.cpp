#include "ForumTopicData.h"

#include "ForumTopicCollections.h"

const char *const ForumTopicData::CacheFolder = "forum_topic";

void ForumTopicData::GetListOfForum(const SitePtr &site, const ForumPtr &forum, qint64 pageIndex, qint64 pageSize,
                                    bool useCache)
{
    if (!HasSiteUrl(site) || !forum || forum->ForumId == 0)
        return;
    if (pageSize < 1)
        pageSize = 20;
    const auto call = PortalCall(site, "forum_topic", "list_of_forum")
                          .query("site_id", site->SiteId)
                          .query("forum_id", forum->ForumId)
                          .query("p", pageIndex)
                          .query("ps", pageSize)
                          .withDeviceFields()
                          .cachedAs("GetListOfForum_{site_id}_{forum_id}_{p}_{ps}");
    ReadList<ForumTopicCollections>(call, useCache, [this, site, forum](const ForumTopicCollectionsPtr &list) {
        if (auto *d = delegate.get())
            d->ReturnForumTopicCollectionsOfForum(list, site, forum);
    });
}

void ForumTopicData::GetListOfUser(const SitePtr &site, const UserInfoPtr &userInfo, qint64 pageIndex,
                                   qint64 pageSize, bool useCache)
{
    if (!HasSiteUrl(site) || !userInfo || userInfo->UserId == 0 || !UserInfo::HasAccount(userInfo))
        return;
    if (pageSize < 1)
        pageSize = 20;
    const auto call = PortalCall(site, "forum_topic", "list_of_user")
                          .query("site_id", site->SiteId)
                          .query("p", pageIndex)
                          .query("ps", pageSize)
                          .withDeviceFields()
                          .form(userInfo->AccountFields())
                          .cacheValue("user_id", userInfo->UserId)
                          .cachedAs("GetListOfUser_{site_id}_{user_id}_{p}_{ps}");
    ReadList<ForumTopicCollections>(call, useCache, [this, site, userInfo](const ForumTopicCollectionsPtr &list) {
        if (auto *d = delegate.get())
            d->ReturnForumTopicCollectionsOfUser(list, site, userInfo);
    });
}

void ForumTopicData::Create(const SitePtr &site, const UserInfoPtr &userInfo, const ForumPtr &forum,
                            const ForumTopicPtr &forumTopic, const QByteArray & /*imageData*/)
{
    if (!HasSiteUrl(site) || !UserInfo::HasAccount(userInfo))
        return;
    const auto call = PortalCall(site, "forum_topic", "create")
                          .multipart()
                          .withDeviceFields()
                          .form(userInfo->AccountFields())
                          .form("SiteId", site->SiteId)
                          .form("ForumId", forum ? forum->ForumId : quint64(0))
                          .form("ForumTopicTitle", forumTopic ? forumTopic->ForumTopicTitle : QString());
    // Write empties "forum_topic" whatever the answer's code, before the page hears it.
    Write(call, [this](const QJsonObject &answer) {
        auto created = std::make_shared<ForumTopic>();
        const int code = created->ParseJsonForOne(answer);
        if (auto *d = delegate.get())
            d->ReturnForumTopicCreate(code, created);
    });
}
