#include "UserOrderProductCollections.h"

#include "RecordParse.h"

int UserOrderProductCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(
        ArrayList, answer,
        [](const QJsonObject &object) {
            auto record = std::make_shared<UserOrderProduct>();
            record->ParseJson(object);
            return record;
        },
        [](const UserOrderProduct &record) { return record.UserOrderProductId; });
}
