#include "ForumTopicCollections.h"

#include "RecordParse.h"

int ForumTopicCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(
        ArrayList, answer,
        [](const QJsonObject &object) {
            auto record = std::make_shared<ForumTopic>();
            record->ParseJson(object);
            return record;
        },
        [](const ForumTopic &record) { return record.ForumTopicId; });
}
