#pragma once

#include "BaseData.h"
#include "Newspaper.h"
#include "NewspaperPageDataDelegate.h"

// The pages of an issue (module "newspaper_page"), cached in the folder "newspaper_page".
class NewspaperPageData : public LoaderOf<NewspaperPageDataDelegate>
{
public:
    NewspaperPageData() : LoaderOf(CacheFolder) {}

    // Sends nothing without a site address or an issue id. A page size below 1 is 20; the page
    // index goes out as given.
    void GetListOfNewspaper(const SitePtr &site, qint64 pageIndex, qint64 pageSize, const NewspaperPtr &newspaper,
                            bool useCache);

    static const char *const CacheFolder; // "newspaper_page"
};
