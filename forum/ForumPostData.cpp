#include "ForumPostData.h"

#include "ForumPostCollections.h"
#include "ForumTopicCollections.h"

const char *const ForumPostData::CacheFolder = "forum_post";

void ForumPostData::GetListOfForumTopic(const SitePtr &site, const ForumTopicPtr &forumTopic, qint64 pageIndex,
                                        qint64 pageSize, bool useCache)
{
    if (!HasSiteUrl(site) || !forumTopic || forumTopic->ForumTopicId == 0)
        return;
    if (pageSize < 1)
        pageSize = 20;
    const auto call = PortalCall(site, "forum_post", "list_of_forum_topic")
                          .query("site_id", site->SiteId)
                          .query("forum_topic_id", forumTopic->ForumTopicId)
                          .query("p", pageIndex)
                          .query("ps", pageSize)
                          .withDeviceFields()
                          .cachedAs("GetListOfForumTopic_{site_id}_{forum_topic_id}_{p}_{ps}");
    ReadList<ForumPostCollections>(call, useCache, [this, site, forumTopic](const ForumPostCollectionsPtr &list) {
        if (auto *d = delegate.get())
            d->ReturnForumPostCollectionsOfForumTopic(list, site, forumTopic);
    });
}

void ForumPostData::GetListOfUser(const SitePtr &site, const UserInfoPtr &userInfo, qint64 pageIndex,
                                  qint64 pageSize, bool useCache)
{
    if (!HasSiteUrl(site) || !userInfo || userInfo->UserId == 0 || !UserInfo::HasAccount(userInfo))
        return;
    if (pageSize < 1)
        pageSize = 20;
    const auto call = PortalCall(site, "forum_post", "list_of_user")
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

void ForumPostData::Create(const SitePtr &site, const UserInfoPtr &userInfo, const ForumTopicPtr &forumTopic,
                           const ForumPostPtr &forumPost, const QList<QByteArray> &imageDataArray)
{
    if (!HasSiteUrl(site) || !UserInfo::HasAccount(userInfo))
        return;
    PortalCall call = PortalCall(site, "forum_post", "create")
                          .multipart()
                          .withDeviceFields()
                          .form(userInfo->AccountFields())
                          .form("SiteId", site->SiteId)
                          .form("ForumId", forumTopic ? forumTopic->ForumId : quint64(0))
                          .form("ForumTopicId", forumTopic ? forumTopic->ForumTopicId : quint64(0))
                          .form("ForumPostTitle", forumPost ? forumPost->ForumPostTitle : QString())
                          .form("ForumPostContent", forumPost ? forumPost->ForumPostContent : QString())
                          .form("IsTopic", forumPost ? forumPost->IsTopic : quint64(0));
    for (qsizetype n = 0; n < imageDataArray.size(); ++n) {
        const QString name = QStringLiteral("img%1").arg(n);
        call.file(HttpFilePart{name, name + QLatin1String(".jpg"), QStringLiteral("image/jpeg"), imageDataArray.at(n)});
    }
    // Write empties "forum_post" whatever the answer's code, before the page hears it.
    Write(call, [this, forumTopic, forumPost](const QJsonObject &answer) {
        const int code = PortalRequest::resultCode(answer);
        if (auto *d = delegate.get())
            d->ReturnForumPostCreate(code, forumTopic, forumPost);
    });
}
