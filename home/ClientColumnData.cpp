/*
 * Asks the portal for a site's home columns and names their cache entry. One call builder serves
 * both the request and CacheName.
 */
#include "ClientColumnData.h"

// The folder the loader's cache lives in; the constructor hands it to LoaderOf.
const char *const ClientColumnData::CacheFolder = "client_column";

namespace {
// Module "client_column", action "list_of_site", with site_id and the device fields; "{site_id}"
// in the cache template takes the query's value.
PortalCall listOfSite(const SitePtr &site, quint64 siteId)
{
    return PortalCall(site, "client_column", "list_of_site")
        .query("site_id", siteId)
        .withDeviceFields()
        .cachedAs("GetListOfSite_{site_id}_");
}
}

QString ClientColumnData::CacheName(quint64 siteId)
{
    // A call without a site yields the same cache name, so the tests and the loader agree on it.
    return listOfSite(nullptr, siteId).cacheName();
}

void ClientColumnData::GetListOfSite(const SitePtr &site, qint64 tag, bool useCache)
{
    // Without a site address or a site id there is nothing to ask for.
    if (!HasSiteUrl(site) || site->SiteId == 0)
        return;
    // The result code is not looked at: whatever the portal sent is the list.
    ReadList(listOfSite(site, site->SiteId), useCache,
             ListTo(delegate, &ClientColumnDataDelegate::ReturnClientColumnCollectionsOfSite, tag, site));
}
