#pragma once

#include "ForumPost.h"
#include "ForumPostCollections.h"
#include "ForumTopic.h"
#include "ForumUserTopicsDelegate.h"
#include "Site.h"

// Answers of the post loader. The lists hand back the very site and topic or user objects the
// request was made with, so a page can tell which of its requests an answer is for. The topics
// the user posted in come as topic records, to ReturnForumTopicCollectionsOfUser.
class ForumPostDataDelegate : public virtual ForumUserTopicsDelegate
{
public:
    virtual void ReturnForumPostCollectionsOfForumTopic(const ForumPostCollectionsPtr & /*forumPostCollections*/,
                                                        const SitePtr & /*site*/, const ForumTopicPtr & /*forumTopic*/)
    {
    }
    // The answer's result code, and the topic and post the request was made with, unchanged.
    virtual void ReturnForumPostCreate(int /*resultCode*/, const ForumTopicPtr & /*forumTopic*/,
                                       const ForumPostPtr & /*forumPost*/)
    {
    }
};
