/*
 * Sends the portal's forum_post requests: a topic's posts page by page, the topics a user posted
 * in, and a multipart create with pictures. Each answer goes to a delegate method together with
 * the objects the request was made with, so a page can match answers to its own requests.
 */
#include "ForumPostData.h"

#include "AccountCall.h"
#include "ForumPostCollections.h"
#include "ForumTopicCollections.h"
#include "ForumUserTopics.h"

const char *const ForumPostData::CacheFolder = "forum_post";

namespace {
// Describes the topic's post list: module, action, the query key the topic id goes under, how the
// page index is handled, and a cache name that holds site, topic, page and page size.
const ListUnder ListOfForumTopic{"forum_post", "list_of_forum_topic", "forum_topic_id", ListUnder::IndexFirst,
                                 "GetListOfForumTopic_{site_id}_{forum_topic_id}_{p}_{ps}"};
}

void ForumPostData::GetListOfForumTopic(const SitePtr &site, const ForumTopicPtr &forumTopic, qint64 pageIndex,
                                        qint64 pageSize, bool useCache)
{
    // The topic's id is read through the ForumTopicId member pointer and sent under
    // forum_topic_id.
    ReadUnder(ListOfForumTopic, site, forumTopic, &ForumTopic::ForumTopicId, pageIndex, pageSize, useCache,
              ListTo(delegate, &ForumPostDataDelegate::ReturnForumPostCollectionsOfForumTopic, site, forumTopic));
}

void ForumPostData::GetListOfUser(const SitePtr &site, const UserInfoPtr &userInfo, qint64 pageIndex,
                                  qint64 pageSize, bool useCache)
{
    // Any nonzero refusal code stops the request before it is built.
    if (AccountCall::Refusal(site, userInfo) != 0)
        return;
    // The call comes from the shared user-topics helper with this module's name, which is why its
    // cache name matches the topic loader's user list.
    ReadList(ForumUserTopics::Call(site, "forum_post", userInfo, pageIndex, pageSize), useCache,
             ListTo(delegate, &ForumPostDataDelegate::ReturnForumTopicCollectionsOfUser, site, userInfo));
}

void ForumPostData::Create(const SitePtr &site, const UserInfoPtr &userInfo, const ForumTopicPtr &forumTopic,
                           const ForumPostPtr &forumPost, const QList<QByteArray> &imageDataArray)
{
    if (!HasSiteUrl(site) || !UserInfo::HasAccount(userInfo))
        return;
    // multipart() makes the body form-data, so the account fields, the texts and the picture parts
    // below all travel in one POST.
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
    // Parts are numbered by position: three pictures go out as img0, img1 and img2, each with a
    // .jpg file name and the image/jpeg type, whatever their bytes hold.
    for (qsizetype n = 0; n < imageDataArray.size(); ++n) {
        const QString name = QStringLiteral("img%1").arg(n);
        call.file(HttpFilePart{name, name + QLatin1String(".jpg"), QStringLiteral("image/jpeg"), imageDataArray.at(n)});
    }
    // Write empties "forum_post" whatever the answer's code, before the page hears it.
    Write(call, CodeTo(delegate, &ForumPostDataDelegate::ReturnForumPostCreate, forumTopic, forumPost));
}
