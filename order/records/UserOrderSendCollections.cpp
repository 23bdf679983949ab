#include "UserOrderSendCollections.h"

#include "RecordParse.h"

int UserOrderSendCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(
        ArrayList, answer,
        [](const QJsonObject &object) {
            auto record = std::make_shared<UserOrderSend>();
            record->ParseJson(object);
            return record;
        },
        [](const UserOrderSend &record) { return record.UserOrderSendId; });
}
