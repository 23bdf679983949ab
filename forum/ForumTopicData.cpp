/*
 * Builds the three topic requests on the shared loader. A board's list goes through the ListUnder
 * description. The user's list goes through ForumUserTopics::Call after an account check. A new
 * topic goes as a create POST. Each answer goes to the delegate method named in its ListTo or
 * RecordTo, and the list answers also carry the site and board or user that were asked with.
 */
#include "ForumTopicData.h"

#include "AccountCall.h"
#include "ForumTopicCollections.h"
#include "ForumUserTopics.h"

const char *const ForumTopicData::CacheFolder = "forum_topic";

namespace {
// The last field is the cache key pattern, which fills in the site id, board id, page and page
// size; for example, site 1, board 7, page 1 of 20 gives GetListOfForum_1_7_1_20.
const ListUnder ListOfForum{"forum_topic", "list_of_forum", "forum_id", ListUnder::IndexFirst,
                            "GetListOfForum_{site_id}_{forum_id}_{p}_{ps}"};
}

void ForumTopicData::GetListOfForum(const SitePtr &site, const ForumPtr &forum, qint64 pageIndex, qint64 pageSize,
                                    bool useCache)
{
    // &Forum::ForumId tells ReadUnder which member of the board gives the forum_id value.
    ReadUnder(ListOfForum, site, forum, &Forum::ForumId, pageIndex, pageSize, useCache,
              ListTo(delegate, &ForumTopicDataDelegate::ReturnForumTopicCollectionsOfForum, site, forum));
}

void ForumTopicData::GetListOfUser(const SitePtr &site, const UserInfoPtr &userInfo, qint64 pageIndex,
                                   qint64 pageSize, bool useCache)
{
    // Any nonzero refusal stops the call before anything is sent or read from the cache.
    if (AccountCall::Refusal(site, userInfo) != 0)
        return;
    ReadList(ForumUserTopics::Call(site, "forum_topic", userInfo, pageIndex, pageSize), useCache,
             ListTo(delegate, &ForumTopicDataDelegate::ReturnForumTopicCollectionsOfUser, site, userInfo));
}

void ForumTopicData::Create(const SitePtr &site, const UserInfoPtr &userInfo, const ForumPtr &forum,
                            const ForumTopicPtr &forumTopic, const QByteArray & /*imageData*/)
{
    if (!HasSiteUrl(site) || !UserInfo::HasAccount(userInfo))
        return;
    // The account fields come from the user, and the board and title fall back to 0 and empty text
    // when they are missing.
    const auto call = PortalCall(site, "forum_topic", "create")
                          .multipart()
                          .withDeviceFields()
                          .form(userInfo->AccountFields())
                          .form("SiteId", site->SiteId)
                          .form("ForumId", forum ? forum->ForumId : quint64(0))
                          .form("ForumTopicTitle", forumTopic ? forumTopic->ForumTopicTitle : QString());
    // Write empties "forum_topic" whatever the answer's code, before the page hears it.
    Write(call, RecordTo(delegate, &ForumTopicDataDelegate::ReturnForumTopicCreate));
}
