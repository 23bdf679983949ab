#include "NewspaperArticlePicData.h"

const char *const NewspaperArticlePicData::CacheFolder = "newspaper_article_pic";

void NewspaperArticlePicData::GetList(const SitePtr &site, qint64 pageIndex, qint64 pageSize,
                                      const NewspaperArticlePtr &newspaperArticle, bool useCache)
{
    if (!HasSiteUrl(site) || !newspaperArticle || newspaperArticle->NewspaperArticleId == 0)
        return;
    const auto call = PortalCall(site, "newspaper_article_pic", "list")
                          .query("site_id", site->SiteId)
                          .query("newspaper_article_id", newspaperArticle->NewspaperArticleId)
                          .page(pageIndex, pageSize)
                          .withDeviceFields()
                          .cachedAs("GetList_{site_id}_{newspaper_article_id}_{p}_{ps}");
    ReadList(call, useCache,
             ListTo(delegate, &NewspaperArticlePicDataDelegate::ReturnNewspaperArticlePicCollectionsOfNewspaperArticle,
                    newspaperArticle));
}
