#pragma once

#include "ForumTopicCollections.h"
#include "PortalDataDelegate.h"
#include "Site.h"
#include "UserInfo.h"

// The answer of the topic and post loaders' user lists, which the portal fills alike with topic
// records. Both loaders' protocols take it from here, so a page that implements both has the one
// method and hears both lists there.
class ForumUserTopicsDelegate : public virtual PortalDataDelegate
{
public:
    virtual void ReturnForumTopicCollectionsOfUser(const ForumTopicCollectionsPtr & /*forumTopicCollections*/,
                                                   const SitePtr & /*site*/, const UserInfoPtr & /*userInfo*/)
    {
    }
};
