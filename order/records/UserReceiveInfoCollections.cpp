#include "UserReceiveInfoCollections.h"

#include "RecordParse.h"

int UserReceiveInfoCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(
        ArrayList, answer,
        [](const QJsonObject &object) {
            auto record = std::make_shared<UserReceiveInfo>();
            record->ParseJson(object);
            return record;
        },
        [](const UserReceiveInfo &record) { return record.UserReceiveInfoId; });
}
