#pragma once

#include "SearchResultCollections.h"
#include "SearchResultDataDelegate.h"
#include "Site.h"
#include "WeakRef.h"

#include <QString>
#include <memory>

// The site search. It goes to the site's search host, not to its address, posts only the
// words ("search_key", no device fields) and pages through the query ("ps", "p"). Answers are
// kept in the cache folder "search_result" under the site, page and page size; the words are
// not part of the name. It stands apart from the portal loaders' base and lives, once made
// with std::make_shared, until its answer has been handed on.
class SearchResultData : public std::enable_shared_from_this<SearchResultData>
{
public:
    WeakRef<SearchResultDataDelegate> delegate;

    // -1 without a site; -2 without a search host or without words; else 0 (sent, or answered
    // from the cache at once when useCache is set). A page size below 1 is 20 and a page index
    // below 1 is 1.
    int GetList(const SitePtr &site, const QString &searchKey, qint64 pageIndex, qint64 pageSize, bool useCache);

    // Deletes the folder "search_result".
    void RemoveCacheDir();

    static const char *const CacheFolder; // "search_result"
};

using SearchResultDataPtr = std::shared_ptr<SearchResultData>;
