#include "NewspaperPageCollections.h"

#include "RecordParse.h"

int NewspaperPageCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(
        ArrayList, answer,
        [](const QJsonObject &object) {
            auto record = std::make_shared<NewspaperPage>();
            record->ParseJson(object);
            return record;
        },
        [](const NewspaperPage &record) { return record.NewspaperPageId; });
}
