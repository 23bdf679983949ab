#pragma once

#include "PortalDataDelegate.h"
#include "SearchResultCollections.h"

// Answers of the search loader. The search loader is no BaseData: a search that brought no
// answer reaches RequestFailed with no loader (null).
class SearchResultDataDelegate : public virtual PortalDataDelegate
{
public:
    // The hits of one page.
    virtual void ReturnSearchResultCollections(const SearchResultCollectionsPtr & /*searchResultCollections*/) {}
};
