/*
 * Asks the portal's forum module for the boards of one rank and hands the parsed list to the
 * delegate, with the site and rank the request was made with.
 */
#include "ForumData.h"

const char *const ForumData::CacheFolder = "forum";

void ForumData::GetListByRank(const SitePtr &site, quint64 rank, bool useCache)
{
    if (!HasSiteUrl(site))
        return;
    // The cache name carries the site id and the rank, so each rank of each site is stored apart.
    const auto call = PortalCall(site, "forum", "list_by_rank")
                          .query("site_id", site->SiteId)
                          .query("rank", rank)
                          .withDeviceFields()
                          .cachedAs("GetListByRank_{site_id}_{rank}_");
    ReadList(call, useCache, ListTo(delegate, &ForumDataDelegate::ReturnForumCollectionsByRank, site, rank));
}
