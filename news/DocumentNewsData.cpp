/*
 * Builds each request of the news module the same way. newsCall names the module, the function,
 * the site_id and the device fields. Each loader adds its own query and paging, names a cache
 * entry by a pattern of query values, and hands the call to ReadList or Read. That handler also
 * gets a binder to the delegate method for that request. The list loaders send nothing when their
 * guard fails, and GetOne returns -6 in that case. The caller's tag, load mode and the request's
 * own object travel with the binder to the delegate.
 */
#include "DocumentNewsData.h"

#include <QStringList>

const char *const DocumentNewsData::CacheFolder = "document_news";

namespace {
// Every call of the module: the site id it names comes first, the device fields go in the form.
PortalCall newsCall(const SitePtr &site, const char *function, quint64 siteId)
{
    return PortalCall(site, "document_news", function).query("site_id", siteId).withDeviceFields();
}
}

void DocumentNewsData::GetListOfSite(const SitePtr &site, const SitePtr &loadSite, qint32 showInClientIndex,
                                     qint64 pageIndex, qint64 pageSize, qint64 tag, qint64 loadMode, bool useCache)
{
    // A null loadSite counts as id 0, and so sends nothing.
    const quint64 loadSiteId = loadSite ? loadSite->SiteId : 0;
    if (!HasSiteUrl(site) || loadSiteId == 0)
        return;
    // The flag goes out signed but is cached as an unsigned number.
    const auto call = newsCall(site, "list_of_site", loadSiteId)
                          .query("show_in_client_index", showInClientIndex)
                          .page(pageIndex, pageSize)
                          .cacheValue("show_in_client_index", qint64(showInClientIndex))
                          .cachedAs("GetListOfSite_{site_id}_{show_in_client_index}_{p}_{ps}");
    ReadList(call, useCache,
             ListTo(delegate, &DocumentNewsDataDelegate::ReturnDocumentNewsCollectionsOfSite, tag, loadMode, loadSite));
}

void DocumentNewsData::GetListOfChannel(const SitePtr &site, qint64 pageIndex, qint64 pageSize, qint64 tag,
                                        qint64 loadMode, const ChannelPtr &channel, bool useCache)
{
    // A null channel counts as id 0, and so sends nothing.
    const quint64 channelId = channel ? channel->ChannelId : 0;
    if (!HasSiteUrl(site) || channelId == 0)
        return;
    const auto call = newsCall(site, "list_of_channel", site->SiteId)
                          .query("channel_id", channelId)
                          .page(pageIndex, pageSize)
                          .cachedAs("GetListOfChannel_{site_id}_{channel_id}_{p}_{ps}");
    ReadList(call, useCache,
             ListTo(delegate, &DocumentNewsDataDelegate::ReturnDocumentNewsCollectionsOfChannel, tag, loadMode,
                    channel));
}

void DocumentNewsData::GetListOfChannels(const SitePtr &site, qint64 pageIndex, qint64 pageSize, qint64 tag,
                                         qint64 loadMode, const ChannelCollectionsPtr &channelCollections,
                                         bool useCache)
{
    if (!HasSiteUrl(site) || !channelCollections || channelCollections->ArrayList.isEmpty())
        return;
    // Every channel of the list, in order, duplicates and zeros included.
    QStringList ids;
    // For example, channels with ids 5, null and 5 give "5,0,5". A null entry is sent as 0.
    for (const ChannelPtr &channel : channelCollections->ArrayList)
        ids.append(PortalCall::unsignedText(channel ? channel->ChannelId : 0));
    const auto call = newsCall(site, "list_of_channels", site->SiteId)
                          .query("channel_id", ids.join(QLatin1Char(',')))
                          .page(pageIndex, pageSize)
                          .cachedAs("GetListOfChannels_{site_id}_{channel_id}_{p}_{ps}");
    ReadList(call, useCache,
             ListTo(delegate, &DocumentNewsDataDelegate::ReturnDocumentNewsCollectionsOfChannels, tag, loadMode,
                    channelCollections));
}

void DocumentNewsData::GetListOfRelative(const SitePtr &site, qint64 documentNewsId, qint64 top, qint64 tag,
                                         qint64 loadMode, bool useCache)
{
    if (!HasSiteUrl(site))
        return;
    // No paging here: the query carries only the document id and top.
    const auto call = newsCall(site, "relative", site->SiteId)
                          .query("document_news_id", documentNewsId)
                          .query("top", top)
                          .cachedAs("GetListOfRelative_{site_id}_{document_news_id}_{top}_");
    ReadList(call, useCache,
             ListTo(delegate, &DocumentNewsDataDelegate::ReturnDocumentNewsCollectionsOfRelative, tag, loadMode,
                    documentNewsId));
}

int DocumentNewsData::GetOne(const SitePtr &site, qint64 documentNewsId, bool useCache)
{
    // An id of 0 or below, or a site without an address, gives -6 and sends nothing.
    if (!HasSiteUrl(site) || documentNewsId < 1)
        return -6;
    const auto call = newsCall(site, "get_one", site->SiteId)
                          .query("document_news_id", documentNewsId)
                          .cachedAs("GenOne{document_news_id}");
    Read(call, useCache, RecordTo(delegate, &DocumentNewsDataDelegate::ReturnDocumentNewsOfGetOne));
    // 0 only means the call was handed on. The record and its result code arrive later through
    // ReturnDocumentNewsOfGetOne.
    return 0;
}
