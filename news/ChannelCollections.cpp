#include "ChannelCollections.h"

#include "RecordParse.h"

int ChannelCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(
        ArrayList, answer,
        [](const QJsonObject &object) {
            auto record = std::make_shared<Channel>();
            record->ParseJson(object);
            return record;
        },
        [](const Channel &record) { return record.ChannelId; });
}
