#pragma once

#include "ForumCollections.h"
#include "PortalDataDelegate.h"
#include "Site.h"

// Answer of the board loader.
class ForumDataDelegate : public virtual PortalDataDelegate
{
public:
    // The boards of a rank, with the site and the rank the request was made with.
    virtual void ReturnForumCollectionsByRank(const ForumCollectionsPtr & /*forumCollections*/,
                                              const SitePtr & /*site*/, quint64 /*rank*/)
    {
    }
};
