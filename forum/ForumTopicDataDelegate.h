#pragma once

#include "Forum.h"
#include "ForumTopic.h"
#include "ForumTopicCollections.h"
#include "ForumUserTopicsDelegate.h"
#include "Site.h"

// Answers of the topic loader. The lists hand back the very site and board or user objects
// the request was made with, so a page can tell which of its requests an answer is for. The
// user's topics come to ReturnForumTopicCollectionsOfUser.
class ForumTopicDataDelegate : public virtual ForumUserTopicsDelegate
{
public:
    virtual void ReturnForumTopicCollectionsOfForum(const ForumTopicCollectionsPtr & /*forumTopicCollections*/,
                                                    const SitePtr & /*site*/, const ForumPtr & /*forum*/)
    {
    }
    // The answer's result code and the topic read from the answer.
    virtual void ReturnForumTopicCreate(int /*resultCode*/, const ForumTopicPtr & /*forumTopic*/) {}
};
