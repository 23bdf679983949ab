#include "NewspaperPageData.h"

const char *const NewspaperPageData::CacheFolder = "newspaper_page";

void NewspaperPageData::GetListOfNewspaper(const SitePtr &site, qint64 pageIndex, qint64 pageSize,
                                           const NewspaperPtr &newspaper, bool useCache)
{
    if (!HasSiteUrl(site) || !newspaper || newspaper->NewspaperId == 0)
        return;
    const auto call = PortalCall(site, "newspaper_page", "list_of_newspaper")
                          .query("site_id", site->SiteId)
                          .query("newspaper_id", newspaper->NewspaperId)
                          .page(pageIndex, pageSize)
                          .withDeviceFields()
                          .cachedAs("GetListOfNewspaper_{site_id}_{newspaper_id}_{p}_{ps}");
    ReadList(call, useCache,
             ListTo(delegate, &NewspaperPageDataDelegate::ReturnNewspaperPageCollectionsOfNewspaper, newspaper));
}
