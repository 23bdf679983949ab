#pragma once

#include "BaseData.h"
#include "Newspaper.h"
#include "NewspaperArticleDataDelegate.h"
#include "NewspaperPage.h"
#include "UserInfo.h"

// Printed-newspaper articles (module "newspaper_article"): the articles of a page or of a
// whole issue, one article, and whether the reader has bought one. Everything but the bought
// check is cached in the folder "newspaper_article".
class NewspaperArticleData : public LoaderOf<NewspaperArticleDataDelegate>
{
public:
    NewspaperArticleData() : LoaderOf(CacheFolder) {}

    // Sends nothing without a site address or a page id. A page size below 1 is 20.
    void GetListOfNewspaperPage(const SitePtr &site, qint64 pageIndex, qint64 pageSize,
                                const NewspaperPagePtr &newspaperPage, bool useCache);
    // A plain GET. Sends nothing without a site address or an issue id. A page size below 1 is 20.
    void GetListOfNewspaper(const SitePtr &site, qint64 pageIndex, qint64 pageSize, const NewspaperPtr &newspaper,
                            bool useCache);
    // A plain GET. -6 without a site address or with an id below 1; else 0.
    int GetOne(const SitePtr &site, qint64 newspaperArticleId, bool useCache);
    // Always false: the portal's answer reaches only ReturnNewspaperArticleCheckIsBought, and is
    // never cached. Sends nothing without a site address, an account name or an id above 0.
    bool isBought(const SitePtr &site, const UserInfoPtr &userInfo, qint64 newspaperArticleId);

    static const char *const CacheFolder; // "newspaper_article"
};
