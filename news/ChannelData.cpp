/*
 * Builds the portal channel module's two list requests and hands each to the shared list reader,
 * which sends the answer to the delegate method named in the call. Both methods return silently
 * when they have nothing to send.
 */
#include "ChannelData.h"

const char *const ChannelData::CacheFolder = "channel";

void ChannelData::GetAllListByParentId(const SitePtr &site, const ChannelPtr &parentChannel, qint64 topCount,
                                       bool useCache)
{
    // A parent channel with id 0 is treated like a missing parent, and no request goes out.
    if (!HasSiteUrl(site) || !parentChannel || parentChannel->ChannelId == 0)
        return;
    // The cache name carries the parent id and top, so each parent's children are stored under a
    // name of their own.
    const auto call = PortalCall(site, "channel", "all_child_list_by_parent_id")
                          .query("parent_id", parentChannel->ChannelId)
                          .top(topCount, 30)
                          .withDeviceFields()
                          .emptyBodyIsNone()
                          .cachedAs("all_channel_list_by_parent_id_{parent_id}_{top}");
    ReadList(call, useCache, ListTo(delegate, &ChannelDataDelegate::ReturnChannelCollectionsOfGetAllListByParentId));
}

void ChannelData::GetAllListBySiteId(const SitePtr &site, qint64 topCount, bool useCache)
{
    if (!HasSiteUrl(site))
        return;
    const auto call = PortalCall(site, "channel", "list_by_site_id")
                          .get()
                          .top(topCount, 50)
                          .query("site_id", site->SiteId)
                          .emptyBodyIsNone()
                          .cachedAs("list_by_site_id_{site_id}_top_{top}");
    // The site is passed along with the answer, so the delegate learns which site's channels it
    // got.
    ReadList(call, useCache, ListTo(delegate, &ChannelDataDelegate::ReturnChannelCollectionsBySiteId, site));
}
