#pragma once

#include "Channel.h"
#include "ChannelCollections.h"
#include "DocumentNews.h"
#include "DocumentNewsCollections.h"
#include "PortalDataDelegate.h"
#include "Site.h"

// Answers of the news loader. Lists come back with the tag and load mode the caller passed,
// unchanged, so that a caller with several requests in flight can tell them apart.
class DocumentNewsDataDelegate : public virtual PortalDataDelegate
{
public:
    virtual void ReturnDocumentNewsCollectionsOfSite(const DocumentNewsCollectionsPtr & /*documentNewsCollections*/,
                                                     qint64 /*tag*/, qint64 /*loadMode*/, const SitePtr & /*site*/)
    {
    }
    virtual void ReturnDocumentNewsCollectionsOfChannel(const DocumentNewsCollectionsPtr & /*documentNewsCollections*/,
                                                        qint64 /*tag*/, qint64 /*loadMode*/,
                                                        const ChannelPtr & /*channel*/)
    {
    }
    virtual void ReturnDocumentNewsCollectionsOfChannels(const DocumentNewsCollectionsPtr & /*documentNewsCollections*/,
                                                         qint64 /*tag*/, qint64 /*loadMode*/,
                                                         const ChannelCollectionsPtr & /*channelCollections*/)
    {
    }
    virtual void ReturnDocumentNewsCollectionsOfRelative(const DocumentNewsCollectionsPtr & /*documentNewsCollections*/,
                                                         qint64 /*tag*/, qint64 /*loadMode*/,
                                                         qint64 /*documentNewsId*/)
    {
    }
    virtual void ReturnDocumentNewsOfGetOne(int /*resultCode*/, const DocumentNewsPtr & /*documentNews*/) {}
};
