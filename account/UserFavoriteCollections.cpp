#include "UserFavoriteCollections.h"

#include "RecordParse.h"

int UserFavoriteCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(
        ArrayList, answer,
        [](const QJsonObject &object) {
            auto record = std::make_shared<UserFavorite>();
            record->ParseJson(object);
            return record;
        },
        [](const UserFavorite &record) { return record.UserFavoriteId; });
}
