/*
 * Loads an article's pictures from the portal and hands the list to the delegate together with the
 * article that was asked about.
 */
#include "NewspaperArticlePicData.h"

const char *const NewspaperArticlePicData::CacheFolder = "newspaper_article_pic";

namespace {
// The cache key names the site, article, page index and page size, so each page of each article is
// kept apart.
const ListUnder ListOfNewspaperArticle{"newspaper_article_pic", "list", "newspaper_article_id", ListUnder::IndexFirst,
                                       "GetList_{site_id}_{newspaper_article_id}_{p}_{ps}"};
}

void NewspaperArticlePicData::GetList(const SitePtr &site, qint64 pageIndex, qint64 pageSize,
                                      const NewspaperArticlePtr &newspaperArticle, bool useCache)
{
    // The article's id is read through the member pointer. The article itself travels on to the
    // delegate's answer.
    ReadUnder(ListOfNewspaperArticle, site, newspaperArticle, &NewspaperArticle::NewspaperArticleId, pageIndex,
              pageSize, useCache,
             ListTo(delegate, &NewspaperArticlePicDataDelegate::ReturnNewspaperArticlePicCollectionsOfNewspaperArticle,
                    newspaperArticle));
}
