/*
 * Sends the article module's requests to the portal and hands each answer to the delegate. The two
 * lists and the single article go through the loader's cache under names built from their query
 * values, so different sites, pages, issues or list pages never share an entry. The bought check
 * goes through an account call with no cache. Each call returns before its answer comes.
 */
#include "NewspaperArticleData.h"

#include "AccountCall.h"

const char *const NewspaperArticleData::CacheFolder = "newspaper_article";

namespace {
// The page list hangs under a parent record: the parent's id is sent as newspaper_page_id, and the
// cache name carries the site, that id, the page index and the page size.
const ListUnder ListOfNewspaperPage{"newspaper_article", "list", "newspaper_page_id", ListUnder::IndexFirst,
                                    "GetListOfNewspaperPage_{site_id}_{newspaper_page_id}_{p}_{ps}"};
}

void NewspaperArticleData::GetListOfNewspaperPage(const SitePtr &site, qint64 pageIndex, qint64 pageSize,
                                                  const NewspaperPagePtr &newspaperPage, bool useCache)
{
    // ReadUnder takes the id out of the page record through the member pointer. ListTo hands the
    // same page back with the list, so the delegate knows which page the articles belong to.
    ReadUnder(ListOfNewspaperPage, site, newspaperPage, &NewspaperPage::NewspaperPageId, pageIndex, pageSize, useCache,
              ListTo(delegate, &NewspaperArticleDataDelegate::ReturnNewspaperArticleCollectionsOfNewspaperPage,
                     newspaperPage));
}

void NewspaperArticleData::GetListOfNewspaper(const SitePtr &site, qint64 pageIndex, qint64 pageSize,
                                              const NewspaperPtr &newspaper, bool useCache)
{
    // An issue with no id is refused here, before any request is made.
    if (!HasSiteUrl(site) || !newspaper || newspaper->NewspaperId == 0)
        return;
    // Shares its name with the page list; the folder keeps them apart.
    const auto call = PortalCall(site, "newspaper_article", "list_by_newspaper")
                          .get()
                          .query("site_id", site->SiteId)
                          .query("newspaper_id", newspaper->NewspaperId)
                          .page(pageIndex, pageSize)
                          .cachedAs("GetListOfNewspaper_{site_id}_{newspaper_id}_{p}_{ps}");
    ReadList(call, useCache,
             ListTo(delegate, &NewspaperArticleDataDelegate::ReturnNewspaperArticleCollectionsOfNewspaper, newspaper));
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
    Read(call, useCache, RecordTo(delegate, &NewspaperArticleDataDelegate::ReturnNewspaperArticleOfGetOne));
    // 0 only means the request went out. The article itself comes later, to
    // ReturnNewspaperArticleOfGetOne.
    return 0;
}

bool NewspaperArticleData::isBought(const SitePtr &site, const UserInfoPtr &userInfo, qint64 newspaperArticleId)
{
    if (!HasSiteUrl(site) || newspaperArticleId < 1 || !UserInfo::HasAccount(userInfo))
        return false;
    // The reader's purchase may change at any time: asked every time, never kept.
    const auto call = AccountCall::Make(site, "newspaper_article", "check_is_bought", userInfo)
                          .form("NewspaperArticleId", newspaperArticleId);
    Send(call, [this, newspaperArticleId](const QJsonObject &answer) {
        auto article = std::make_shared<NewspaperArticle>();
        // The code is read even when the answer holds no article record.
        const int code = article->ParseJsonForOne(answer);
        // The answer names the article it is for: the one asked about, when the portal's
        // answer carries no article of its own.
        if (article->NewspaperArticleId == 0)
            article->NewspaperArticleId = quint64(newspaperArticleId);
        // The delegate is looked up when the answer arrives, not when the check was asked.
        if (auto *d = delegate.get())
            d->ReturnNewspaperArticleCheckIsBought(code, article);
    });
    return false;
}
