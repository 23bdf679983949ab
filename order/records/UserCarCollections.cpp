#include "UserCarCollections.h"

#include "RecordParse.h"

int UserCarCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(
        ArrayList, answer,
        [](const QJsonObject &object) {
            auto record = std::make_shared<UserCar>();
            record->ParseJson(object);
            return record;
        },
        [](const UserCar &record) { return record.UserCarId; });
}
