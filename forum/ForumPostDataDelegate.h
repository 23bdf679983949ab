#pragma once

#include "ForumPost.h"
#include "ForumPostCollections.h"
#include "ForumTopic.h"
#include "ForumTopicCollections.h"
#include "PortalDataDelegate.h"
#include "Site.h"
#include "UserInfo.h"

// Answers of the post loader. The lists hand back the very site and topic or user objects the
// request was made with, so a page can tell which of its requests an answer is for.
class ForumPostDataDelegate : public virtual PortalDataDelegate
{
public:
    virtual void ReturnForumPostCollectionsOfForumTopic(const ForumPostCollectionsPtr & /*forumPostCollections*/,
                                                        const SitePtr & /*site*/, const ForumTopicPtr & /*forumTopic*/)
    {
    }
    // The topics the user posted in: the portal answers with topic records. The same answer as
    // the topic loader's user list, so a page implementing both protocols hears both lists here.
    virtual void ReturnForumTopicCollectionsOfUser(const ForumTopicCollectionsPtr & /*forumTopicCollections*/,
                                                   const SitePtr & /*site*/, const UserInfoPtr & /*userInfo*/)
    {
    }
    // The answer's result code, and the topic and post the request was made with, unchanged.
    virtual void ReturnForumPostCreate(int /*resultCode*/, const ForumTopicPtr & /*forumTopic*/,
                                       const ForumPostPtr & /*forumPost*/)
    {
    }
};
