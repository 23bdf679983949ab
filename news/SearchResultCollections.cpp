#include "SearchResultCollections.h"

#include "RecordParse.h"

int SearchResultCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(
        ArrayList, answer,
        [](const QJsonObject &object) {
            auto record = std::make_shared<SearchResult>();
            record->ParseJson(object);
            return record;
        },
        [](const SearchResult &record) { return record.Id; });
}
