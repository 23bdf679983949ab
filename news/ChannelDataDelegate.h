#pragma once

#include "ChannelCollections.h"
#include "Site.h"
#include "WeakRef.h"

// Answers of the channel loader.
class ChannelDataDelegate : public Referable
{
public:
    virtual void ReturnChannelCollectionsOfGetAllListByParentId(const ChannelCollectionsPtr & /*channelCollections*/) {}
    virtual void ReturnChannelCollectionsBySiteId(const ChannelCollectionsPtr & /*channelCollections*/,
                                                  const SitePtr & /*site*/)
    {
    }
};
