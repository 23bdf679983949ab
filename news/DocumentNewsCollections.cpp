#include "DocumentNewsCollections.h"

#include "RecordParse.h"

int DocumentNewsCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(
        ArrayList, answer,
        [](const QJsonObject &object) {
            auto record = std::make_shared<DocumentNews>();
            record->ParseJson(object);
            return record;
        },
        [](const DocumentNews &record) { return record.DocumentNewsId; });
}
