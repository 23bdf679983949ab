/*
 * Reads a favourite record from portal JSON. One key table maps each answer key to its member, and
 * both parse paths use it: ParseJson fills from a single record object, and ParseJsonForOne fills
 * from a whole answer and hands back the answer's result code.
 */
#include "UserFavorite.h"

#include "RecordParse.h"

namespace {
const RecordField<UserFavorite> kFields[] = {
    {"UserFavoriteId", &UserFavorite::UserFavoriteId},
    {"UserId", &UserFavorite::UserId},
    {"TableId", &UserFavorite::TableId},
    {"TableType", &UserFavorite::TableType},
    {"SiteId", &UserFavorite::SiteId},
    {"UserFavoriteTitle", &UserFavorite::UserFavoriteTitle},
    {"UserFavoriteUrl", &UserFavorite::UserFavoriteUrl},
    {"UserFavoriteUploadFileId", &UserFavorite::UserFavoriteUploadFileId},
    {"UserFavoriteTag", &UserFavorite::UserFavoriteTag},
    {"UserFavoriteUploadFileMobilePath", &UserFavorite::UserFavoriteUploadFileMobilePath},
};
}

void UserFavorite::ParseJson(const QJsonObject &object)
{
    // A member added to the record also needs a row in kFields, or neither parse path fills it.
    RecordParse::fill<UserFavorite>(*this, object, kFields);
}

int UserFavorite::ParseJsonForOne(const QJsonObject &answer)
{
    return RecordParse::fillFromAnswer<UserFavorite>(*this, answer, kFields);
}
