#pragma once

#include "BaseData.h"
#include "Channel.h"
#include "ChannelCollections.h"
#include "DocumentNewsDataDelegate.h"

// News documents from the portal (module "document_news"): a site's, a channel's or several
// channels' news a page at a time, the news related to a document, and one document. Every
// request is a form POST with the device fields, cached in the folder "document_news".
// Integers go into addresses and cache names as unsigned 64-bit decimals.
class DocumentNewsData : public LoaderOf<DocumentNewsDataDelegate>
{
public:
    DocumentNewsData() : LoaderOf(CacheFolder) {}

    // The news of loadSite (asked of site). Sends nothing without a site address or a
    // loadSite id. A page size below 1 is 20.
    void GetListOfSite(const SitePtr &site, const SitePtr &loadSite, qint32 showInClientIndex, qint64 pageIndex,
                       qint64 pageSize, qint64 tag, qint64 loadMode, bool useCache);
    // Sends nothing without a site address or a channel id. A page size below 1 is 20.
    void GetListOfChannel(const SitePtr &site, qint64 pageIndex, qint64 pageSize, qint64 tag, qint64 loadMode,
                          const ChannelPtr &channel, bool useCache);
    // The news of every channel of the list, asked as "id,id,...". Sends nothing without a
    // site address or with an empty list. A page size below 1 is 20.
    void GetListOfChannels(const SitePtr &site, qint64 pageIndex, qint64 pageSize, qint64 tag, qint64 loadMode,
                           const ChannelCollectionsPtr &channelCollections, bool useCache);
    // Sends nothing without a site address.
    void GetListOfRelative(const SitePtr &site, qint64 documentNewsId, qint64 top, qint64 tag, qint64 loadMode,
                           bool useCache);
    // -6 without a site address or with an id below 1; else 0.
    int GetOne(const SitePtr &site, qint64 documentNewsId, bool useCache);

    static const char *const CacheFolder; // "document_news"
};
