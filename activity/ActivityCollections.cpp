#include "ActivityCollections.h"

#include "RecordParse.h"

int ActivityCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(
        ArrayList, answer,
        [](const QJsonObject &object) {
            auto record = std::make_shared<Activity>();
            record->ParseJson(object);
            return record;
        },
        [](const Activity &record) { return record.ActivityId; });
}
