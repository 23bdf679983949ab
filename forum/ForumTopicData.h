#pragma once

#include "BaseData.h"
#include "Forum.h"
#include "ForumTopic.h"
#include "ForumTopicDataDelegate.h"
#include "UserInfo.h"

#include <QByteArray>

// Forum topics (module "forum_topic"): a board's topics, the topics the user started, and a new
// topic. The lists are cached in the folder "forum_topic", which every create answer empties.
// A page size below 1 is 20; the page index is sent as given.
class ForumTopicData : public LoaderOf<ForumTopicDataDelegate>
{
public:
    ForumTopicData() : LoaderOf(CacheFolder) {}

    // Sends nothing without a site address, a board or a board id.
    void GetListOfForum(const SitePtr &site, const ForumPtr &forum, qint64 pageIndex, qint64 pageSize,
                        bool useCache);
    // The portal knows the user by account name and password. Sends nothing without a site
    // address, a user id or an account name; a missing password goes out empty.
    void GetListOfUser(const SitePtr &site, const UserInfoPtr &userInfo, qint64 pageIndex, qint64 pageSize,
                       bool useCache);
    // A multipart POST of the board's id and the topic's title; the picture data is not sent (a
    // new topic's pictures go with its first post). Sends nothing without a site address or an
    // account name. A missing board goes out as board 0, a missing title as the empty text.
    void Create(const SitePtr &site, const UserInfoPtr &userInfo, const ForumPtr &forum,
                const ForumTopicPtr &forumTopic, const QByteArray &imageData);

    static const char *const CacheFolder; // "forum_topic"
};

using ForumTopicDataPtr = std::shared_ptr<ForumTopicData>;
