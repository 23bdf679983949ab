#pragma once

#include "Forum.h"
#include "ForumTopic.h"
#include "ForumTopicCollections.h"
#include "PortalDataDelegate.h"
#include "Site.h"
#include "UserInfo.h"

// Answers of the topic loader. The lists hand back the very site and board or user objects
// the request was made with, so a page can tell which of its requests an answer is for.
class ForumTopicDataDelegate : public virtual PortalDataDelegate
{
public:
    virtual void ReturnForumTopicCollectionsOfForum(const ForumTopicCollectionsPtr & /*forumTopicCollections*/,
                                                    const SitePtr & /*site*/, const ForumPtr & /*forum*/)
    {
    }
    // Also the answer of the post loader's user list, which the portal fills with topics: a page
    // that overrides it for both loaders hears both lists here.
    virtual void ReturnForumTopicCollectionsOfUser(const ForumTopicCollectionsPtr & /*forumTopicCollections*/,
                                                   const SitePtr & /*site*/, const UserInfoPtr & /*userInfo*/)
    {
    }
    // The answer's result code and the topic read from the answer.
    virtual void ReturnForumTopicCreate(int /*resultCode*/, const ForumTopicPtr & /*forumTopic*/) {}
};
