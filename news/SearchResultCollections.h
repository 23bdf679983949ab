#pragma once

#include "SearchResult.h"

#include <QJsonObject>
#include <QList>
#include <memory>

// The hits of one search answer, in answer order.
class SearchResultCollections
{
public:
    QList<SearchResultPtr> ArrayList;

    // Fills the list from a whole search answer and returns its "result_code". Hits whose Id
    // is 0 are left out; of several arrays in the answer the last non-empty one wins.
    int ParseJson(const QJsonObject &answer);
};

using SearchResultCollectionsPtr = std::shared_ptr<SearchResultCollections>;
