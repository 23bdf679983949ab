#include "NewspaperArticleCollections.h"

#include "RecordParse.h"

int NewspaperArticleCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(
        ArrayList, answer,
        [](const QJsonObject &object) {
            auto record = std::make_shared<NewspaperArticle>();
            record->ParseJson(object);
            return record;
        },
        [](const NewspaperArticle &record) { return record.NewspaperArticleId; });
}
