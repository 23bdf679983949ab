/*
 * Fills the hit list through RecordParse, keyed on each hit's Id.
 */
#include "SearchResultCollections.h"

#include "RecordParse.h"

int SearchResultCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(ArrayList, answer, &SearchResult::Id);
}
