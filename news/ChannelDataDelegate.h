/*
 * Declares the channel loader's answers as virtual methods with empty bodies, so a page overrides
 * only the answers it uses.
 */
#pragma once

#include "ChannelCollections.h"
#include "PortalDataDelegate.h"
#include "Site.h"

// Answers of the channel loader.
class ChannelDataDelegate : public virtual PortalDataDelegate
{
public:
    virtual void ReturnChannelCollectionsOfGetAllListByParentId(const ChannelCollectionsPtr & /*channelCollections*/) {}
    // Unlike the children answer, this one also carries the site the list was asked for.
    virtual void ReturnChannelCollectionsBySiteId(const ChannelCollectionsPtr & /*channelCollections*/,
                                                  const SitePtr & /*site*/)
    {
    }
};
