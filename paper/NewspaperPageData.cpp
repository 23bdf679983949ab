#include "NewspaperPageData.h"

const char *const NewspaperPageData::CacheFolder = "newspaper_page";

void NewspaperPageData::GetListOfNewspaper(const SitePtr &site, qint64 pageIndex, qint64 pageSize,
                                           const NewspaperPtr &newspaper, bool useCache)
{
    if (!HasSiteUrl(site) || !newspaper || newspaper->NewspaperId == 0)
        return;
    if (pageSize < 1)
        pageSize = 20;
    const auto call = PortalCall(site, "newspaper_page", "list_of_newspaper")
                          .query("site_id", site->SiteId)
                          .query("newspaper_id", newspaper->NewspaperId)
                          .query("p", pageIndex)
                          .query("ps", pageSize)
                          .withDeviceFields()
                          .cachedAs("GetListOfNewspaper_{site_id}_{newspaper_id}_{p}_{ps}");
    ReadList<NewspaperPageCollections>(call, useCache, [this, newspaper](const NewspaperPageCollectionsPtr &list) {
        if (auto *d = delegate.get())
            d->ReturnNewspaperPageCollectionsOfNewspaper(list, newspaper);
    });
}
