#include "NewspaperCollections.h"

#include "RecordParse.h"

int NewspaperCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(
        ArrayList, answer,
        [](const QJsonObject &object) {
            auto record = std::make_shared<Newspaper>();
            record->ParseJson(object);
            return record;
        },
        [](const Newspaper &record) { return record.NewspaperId; });
}
