#pragma once

#include "BaseData.h"
#include "NewspaperArticle.h"
#include "NewspaperArticlePicDataDelegate.h"

// The pictures of a printed-newspaper article (module "newspaper_article_pic"), cached in the
// folder "newspaper_article_pic".
class NewspaperArticlePicData : public LoaderOf<NewspaperArticlePicDataDelegate>
{
public:
    NewspaperArticlePicData() : LoaderOf(CacheFolder) {}

    // Sends nothing without a site address or an article id. A page size below 1 is 20.
    void GetList(const SitePtr &site, qint64 pageIndex, qint64 pageSize, const NewspaperArticlePtr &newspaperArticle,
                 bool useCache);

    static const char *const CacheFolder; // "newspaper_article_pic"
};
