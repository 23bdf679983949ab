#include "CommentCollections.h"

#include "RecordParse.h"

int CommentCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(
        ArrayList, answer,
        [](const QJsonObject &object) {
            auto record = std::make_shared<Comment>();
            record->ParseJson(object);
            return record;
        },
        [](const Comment &record) { return record.CommentId; });
}
