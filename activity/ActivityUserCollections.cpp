#include "ActivityUserCollections.h"

#include "RecordParse.h"

int ActivityUserCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(
        ArrayList, answer,
        [](const QJsonObject &object) {
            auto record = std::make_shared<ActivityUser>();
            record->ParseJson(object);
            return record;
        },
        [](const ActivityUser &record) { return record.ActivityUserId; });
}
