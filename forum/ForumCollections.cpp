#include "ForumCollections.h"

#include "RecordParse.h"

int ForumCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(
        ArrayList, answer,
        [](const QJsonObject &object) {
            auto record = std::make_shared<Forum>();
            record->ParseJson(object);
            return record;
        },
        [](const Forum &record) { return record.ForumId; });
}
