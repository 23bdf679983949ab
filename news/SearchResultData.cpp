/*
 * GetList checks its input, builds the call and sends a request that reads from the cache or from
 * the network. A parse step turns the answer into a hit list, and a done step hands that list to
 * the delegate. A failure reaches RequestFailed with null.
 */
#include "SearchResultData.h"

#include "PortalCall.h"

const char *const SearchResultData::CacheFolder = "search_result";

int SearchResultData::GetList(const SitePtr &site, const QString &searchKey, qint64 pageIndex, qint64 pageSize,
                              bool useCache)
{
    // Both checks come before anything is built, so a return of -1 or -2 means nothing was sent.
    if (!site)
        return -1;
    if (site->SiteSearchHost.isEmpty() || searchKey.isEmpty())
        return -2;
    // The words go in the form only: the address and the cache name are made of numbers.
    const auto call = PortalCall(site->SiteSearchHost, "search")
                          .pageSizeFirst(pageIndex, pageSize)
                          .form("search_key", searchKey)
                          .cacheValue("site_id", site->SiteId)
                          .cachedAs("GetList_{site_id}_{p}_{ps}_");
    PortalRequest request = call.request();

    // The request keeps the loader; the page that started it need not.
    std::shared_ptr<SearchResultData> self = weak_from_this().lock();
    // When no shared pointer owns the loader, self is null. The request still goes out, but its
    // callbacks hold only the raw this.
    if (!self)
        qWarning("SearchResultData: a loader not owned by a shared pointer cannot be kept alive");
    // The delegate is looked up when the callback runs, not when the request is sent. A delegate
    // that is null by then hears nothing.
    request.onFailure = [this, self] {
        if (SearchResultDataDelegate *d = delegate.get())
            d->RequestFailed(nullptr);
    };
    auto parse = [](const QJsonObject &answer) -> std::shared_ptr<void> {
        auto list = std::make_shared<SearchResultCollections>();
        list->ParseJson(answer);
        return list;
    };
    // The cache name is filled in from the template's site_id, p and ps. The search words play no
    // part in it.
    request.read(QLatin1String(CacheFolder), call.cacheName(), useCache, parse,
                 [this, self](const QJsonObject &, const std::shared_ptr<void> &parsed) {
                     if (SearchResultDataDelegate *d = delegate.get())
                         d->ReturnSearchResultCollections(std::static_pointer_cast<SearchResultCollections>(parsed));
                 });
    // 0 only means the request was started, or was answered from the cache. It does not mean there
    // were hits.
    return 0;
}

void SearchResultData::RemoveCacheDir()
{
    // Empties the whole folder, for every site, page and page size.
    PortalRequest::emptyFolder(QLatin1String(CacheFolder));
}
