/*
 * Fills ArrayList from a whole list answer through RecordParse::fillList and returns its result
 * code.
 */
#include "UserFavoriteCollections.h"

#include "RecordParse.h"

int UserFavoriteCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(ArrayList, answer, &UserFavorite::UserFavoriteId);
}
