#include "ForumPostCollections.h"

#include "RecordParse.h"

int ForumPostCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(
        ArrayList, answer,
        [](const QJsonObject &object) {
            auto record = std::make_shared<ForumPost>();
            record->ParseJson(object);
            return record;
        },
        [](const ForumPost &record) { return record.ForumPostId; });
}
