#pragma once

#include "BaseData.h"
#include "ForumPost.h"
#include "ForumPostDataDelegate.h"
#include "ForumTopic.h"
#include "UserInfo.h"

#include <QByteArray>
#include <QList>

// Forum posts (module "forum_post"): a topic's posts, the topics the user posted in, and a new
// post with its pictures. The lists are cached in the folder "forum_post", which every create
// answer empties. A page size below 1 is 20; the page index is sent as given.
class ForumPostData : public LoaderOf<ForumPostDataDelegate>
{
public:
    ForumPostData() : LoaderOf(CacheFolder) {}

    // Sends nothing without a site address, a topic or a topic id.
    void GetListOfForumTopic(const SitePtr &site, const ForumTopicPtr &forumTopic, qint64 pageIndex,
                             qint64 pageSize, bool useCache);
    // The topics the user posted in, answered as topics. Cached under the same name as the topic
    // loader's user list, in this loader's own folder. Sends nothing without a site address, a
    // user id or an account name; a missing password goes out empty.
    void GetListOfUser(const SitePtr &site, const UserInfoPtr &userInfo, qint64 pageIndex, qint64 pageSize,
                       bool useCache);
    // A multipart POST of the topic's board and id and the post's texts and IsTopic, then one
    // JPEG part per picture: "img0" ("img0.jpg"), "img1"... in order. Sends nothing without a site
    // address or an account name. A missing topic goes out as ids 0, missing texts as empty.
    void Create(const SitePtr &site, const UserInfoPtr &userInfo, const ForumTopicPtr &forumTopic,
                const ForumPostPtr &forumPost, const QList<QByteArray> &imageDataArray);

    static const char *const CacheFolder; // "forum_post"
};

using ForumPostDataPtr = std::shared_ptr<ForumPostData>;
