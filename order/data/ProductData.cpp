/*
 * Builds the portal calls for the product catalogue and hands each to the loader's shared read
 * path, together with the delegate method that will take its answer. Each method checks its inputs
 * first and returns before building anything when one is missing. Otherwise it chains query fields
 * onto a PortalCall, names a cache key from placeholders that match those fields, and passes the
 * call, the useCache flag and the answer route to ReadList or Read. The channel, level and search
 * routes bind what was asked, so the delegate gets it back beside the list.
 */
#include "ProductData.h"

#include <QUrl>

#include "ProductCollections.h"

// The constructor hands this name to the loader base, so every answer of this loader shares one
// folder.
const char *const ProductData::CacheFolder = "product";

namespace {
// A channel counts only when it is present and its id is nonzero, so a channel with id 0 sends
// nothing, just as a missing channel does.
bool hasChannel(const ChannelPtr &channel)
{
    return channel && channel->ChannelId != 0;
}
}

void ProductData::GetListOfChannel(const SitePtr &site, const ChannelPtr &channel, qint64 pageIndex,
                                   qint64 pageSize, const QString &order, bool useCache)
{
    // Both checks return before a call is built, so in that case the delegate hears nothing at
    // all.
    if (!HasSiteUrl(site) || !hasChannel(channel))
        return;
    // Only this list calls get() outright; the other calls here keep whatever PortalCall does by
    // default.
    const auto call = PortalCall(site, "product", "list_by_channel")
                          .get()
                          .query("site_id", site->SiteId)
                          .query("channel_id", channel->ChannelId)
                          .pageSizeFirst(pageIndex, pageSize)
                          .query("order", order)
                          .cachedAs("GetListByChannel_{site_id}_{channel_id}_{p}_{ps}_{order}");
    // The channel pointer itself is bound to the answer, so the delegate receives the very object
    // it asked with.
    ReadList(call, useCache, ListTo(delegate, &ProductDataDelegate::ReturnProductCollectionsOfChannel, channel));
}

void ProductData::GetListOfRecLevel(const SitePtr &site, qint64 topCount, qint64 recLevel, bool useCache)
{
    if (!HasSiteUrl(site))
        return;
    const auto call = PortalCall(site, "product", "list_of_rec_level")
                          .query("site_id", site->SiteId)
                          .query("rec_level", recLevel)
                          .top(topCount, 4)
                          .withDeviceFields()
                          .cachedAs("GetListOfRecLevel_{site_id}_{rec_level}");
    // The level comes back as the number that was asked for, not as one read from the answer.
    ReadList(call, useCache, ListTo(delegate, &ProductDataDelegate::ReturnProductCollectionsOfRecLevel, recLevel));
}

void ProductData::GetListOfDiscount(const SitePtr &site, const ChannelPtr &channel, qint64 topCount, bool useCache)
{
    if (!HasSiteUrl(site) || !hasChannel(channel))
        return;
    const auto call = PortalCall(site, "product", "list_of_discount")
                          .query("site_id", site->SiteId)
                          .query("channel_id", channel->ChannelId)
                          .top(topCount, 4)
                          .withDeviceFields()
                          .cachedAs("GenListOfDiscount{channel_id}");
    // Only the id is bound, widened to the qint64 the delegate method takes; the channel object is
    // not handed back.
    const qint64 channelId = qint64(channel->ChannelId);
    ReadList(call, useCache, ListTo(delegate, &ProductDataDelegate::ReturnProductCollectionsOfDiscount, channelId));
}

void ProductData::GetListOfSearch(const SitePtr &site, const ChannelPtr &channel, qint64 topCount,
                                  const QString &searchKey, const QString &order, bool useCache)
{
    if (!HasSiteUrl(site) || !hasChannel(channel))
        return;
    // Example: a topCount of 0 or -5 becomes 100, so the request asks for p=1 and ps=100.
    if (topCount < 1)
        topCount = 100;
    const auto call = PortalCall(site, "product", "list_for_search")
                          .query("site_id", site->SiteId)
                          .query("channel_id", channel->ChannelId)
                          // Every reserved character escaped too: a typed "&", "=" or "#" would
                          // otherwise add fields to the request or cut it short.
                          .query("search_key", QString::fromLatin1(QUrl::toPercentEncoding(searchKey)))
                          .query("order", order)
                          .query("p", "1")
                          .query("ps", topCount)
                          .withDeviceFields()
                          .cachedAs("GenListOfSearch{channel_id}_{search_key}_{order}");
    // The raw searchKey is bound here, not the escaped query value.
    ReadList(call, useCache,
             ListTo(delegate, &ProductDataDelegate::ReturnProductCollectionsOfSearch, channel, searchKey));
}

int ProductData::GetOne(const SitePtr &site, qint64 productId, bool useCache)
{
    // Ids of 0 and below are refused, so GetOne(site, 0, true) returns -3 and reads no cache.
    if (!HasSiteUrl(site) || productId < 1)
        return -3;
    const auto call = PortalCall(site, "product", "get_one")
                          .query("site_id", site->SiteId)
                          .query("product_id", productId)
                          .withDeviceFields()
                          .cachedAs("GenOne{product_id}");
    // This uses Read with RecordTo because the answer is a single record, not a list.
    Read(call, useCache, RecordTo(delegate, &ProductDataDelegate::ReturnProductOfGetOne));
    // 0 means only that the call was handed on; the portal's own code reaches
    // ReturnProductOfGetOne.
    return 0;
}
