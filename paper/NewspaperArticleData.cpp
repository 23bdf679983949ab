#include "NewspaperArticleData.h"

const char *const NewspaperArticleData::CacheFolder = "newspaper_article";

void NewspaperArticleData::GetListOfNewspaperPage(const SitePtr &site, qint64 pageIndex, qint64 pageSize,
                                                  const NewspaperPagePtr &newspaperPage, bool useCache)
{
    if (!HasSiteUrl(site) || !newspaperPage || newspaperPage->NewspaperPageId == 0)
        return;
    if (pageSize < 1)
        pageSize = 20;
    const auto call = PortalCall(site, "newspaper_article", "list")
                          .query("site_id", site->SiteId)
                          .query("newspaper_page_id", newspaperPage->NewspaperPageId)
                          .query("p", pageIndex)
                          .query("ps", pageSize)
                          .withDeviceFields()
                          .cachedAs("GetListOfNewspaperPage_{site_id}_{newspaper_page_id}_{p}_{ps}");
    ReadList<NewspaperArticleCollections>(
        call, useCache, [this, newspaperPage](const NewspaperArticleCollectionsPtr &list) {
            if (auto *d = delegate.get())
                d->ReturnNewspaperArticleCollectionsOfNewspaperPage(list, newspaperPage);
        });
}

void NewspaperArticleData::GetListOfNewspaper(const SitePtr &site, qint64 pageIndex, qint64 pageSize,
                                              const NewspaperPtr &newspaper, bool useCache)
{
    if (!HasSiteUrl(site) || !newspaper || newspaper->NewspaperId == 0)
        return;
    if (pageSize < 1)
        pageSize = 20;
    // Shares its name with the page list; the folder keeps them apart.
    const auto call = PortalCall(site, "newspaper_article", "list_by_newspaper")
                          .get()
                          .query("site_id", site->SiteId)
                          .query("newspaper_id", newspaper->NewspaperId)
                          .query("p", pageIndex)
                          .query("ps", pageSize)
                          .cachedAs("GetListOfNewspaper_{site_id}_{newspaper_id}_{p}_{ps}");
    ReadList<NewspaperArticleCollections>(call, useCache, [this, newspaper](const NewspaperArticleCollectionsPtr &list) {
        if (auto *d = delegate.get())
            d->ReturnNewspaperArticleCollectionsOfNewspaper(list, newspaper);
    });
}

int NewspaperArticleData::GetOne(const SitePtr &site, qint64 newspaperArticleId, bool useCache)
{
    if (!HasSiteUrl(site) || newspaperArticleId < 1)
        return -6;
    const auto call = PortalCall(site, "newspaper_article", "get_one")
                          .get()
                          .query("site_id", site->SiteId)
                          .query("newspaper_article_id", newspaperArticleId)
                          .cachedAs("GenOne{newspaper_article_id}");
    Read(call, useCache, [this](const QJsonObject &answer) {
        auto article = std::make_shared<NewspaperArticle>();
        const int code = article->ParseJsonForOne(answer);
        if (auto *d = delegate.get())
            d->ReturnNewspaperArticleOfGetOne(code, article);
    });
    return 0;
}

bool NewspaperArticleData::isBought(const SitePtr &site, const UserInfoPtr &userInfo, qint64 newspaperArticleId)
{
    if (!HasSiteUrl(site) || newspaperArticleId < 1 || !UserInfo::HasAccount(userInfo))
        return false;
    // The reader's purchase may change at any time: asked every time, never kept.
    const auto call = PortalCall(site, "newspaper_article", "check_is_bought")
                          .query("site_id", site->SiteId)
                          .withDeviceFields()
                          .form(userInfo->AccountFields())
                          .form("NewspaperArticleId", newspaperArticleId);
    Send(call, [this, newspaperArticleId](const QJsonObject &answer) {
        auto article = std::make_shared<NewspaperArticle>();
        const int code = article->ParseJsonForOne(answer);
        // The answer names the article it is for: the one asked about, when the portal's
        // answer carries no article of its own.
        if (article->NewspaperArticleId == 0)
            article->NewspaperArticleId = quint64(newspaperArticleId);
        if (auto *d = delegate.get())
            d->ReturnNewspaperArticleCheckIsBought(code, article);
    });
    return false;
}
