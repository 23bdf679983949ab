/*
 * Asks for one slice of an issue's page list through ReadUnder, described by a shared ListUnder,
 * and hands the list and the issue to the delegate.
 */
#include "NewspaperPageData.h"

const char *const NewspaperPageData::CacheFolder = "newspaper_page";

namespace {
// Module "newspaper_page", action "list_of_newspaper", keyed by the issue's "newspaper_id"; the
// cache name adds site, issue and the p and ps values, so each slice is cached apart.
const ListUnder ListOfNewspaper{"newspaper_page", "list_of_newspaper", "newspaper_id", ListUnder::IndexFirst,
                                "GetListOfNewspaper_{site_id}_{newspaper_id}_{p}_{ps}"};
}

void NewspaperPageData::GetListOfNewspaper(const SitePtr &site, qint64 pageIndex, qint64 pageSize,
                                           const NewspaperPtr &newspaper, bool useCache)
{
    ReadUnder(ListOfNewspaper, site, newspaper, &Newspaper::NewspaperId, pageIndex, pageSize, useCache,
              ListTo(delegate, &NewspaperPageDataDelegate::ReturnNewspaperPageCollectionsOfNewspaper, newspaper));
}
