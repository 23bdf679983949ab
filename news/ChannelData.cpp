#include "ChannelData.h"

const char *const ChannelData::CacheFolder = "channel";

void ChannelData::GetAllListByParentId(const SitePtr &site, const ChannelPtr &parentChannel, qint64 topCount,
                                       bool useCache)
{
    if (!HasSiteUrl(site) || !parentChannel || parentChannel->ChannelId == 0)
        return;
    if (topCount < 1)
        topCount = 30;
    const auto call = PortalCall(site, "channel", "all_child_list_by_parent_id")
                          .query("parent_id", parentChannel->ChannelId)
                          .query("top", topCount)
                          .withDeviceFields()
                          .emptyBodyIsNone()
                          .cachedAs("all_channel_list_by_parent_id_{parent_id}_{top}");
    ReadList<ChannelCollections>(call, useCache, [this](const ChannelCollectionsPtr &list) {
        if (auto *d = delegate.get())
            d->ReturnChannelCollectionsOfGetAllListByParentId(list);
    });
}

void ChannelData::GetAllListBySiteId(const SitePtr &site, qint64 topCount, bool useCache)
{
    if (!HasSiteUrl(site))
        return;
    if (topCount < 1)
        topCount = 50;
    const auto call = PortalCall(site, "channel", "list_by_site_id")
                          .get()
                          .query("top", topCount)
                          .query("site_id", site->SiteId)
                          .emptyBodyIsNone()
                          .cachedAs("list_by_site_id_{site_id}_top_{top}");
    ReadList<ChannelCollections>(call, useCache, [this, site](const ChannelCollectionsPtr &list) {
        if (auto *d = delegate.get())
            d->ReturnChannelCollectionsBySiteId(list, site);
    });
}
