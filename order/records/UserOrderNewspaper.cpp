/*
 * Reads one newspaper purchase from a record object or from a whole single-record answer, both
 * through the same key table.
 */
#include "UserOrderNewspaper.h"

#include "RecordParse.h"

namespace {
// One row for each of the twelve members; BeginDate and EndDate are read as dates, like
// CreateDate.
const RecordField<UserOrderNewspaper> kFields[] = {
    {"UserOrderNewspaperId", &UserOrderNewspaper::UserOrderNewspaperId},
    {"SiteId", &UserOrderNewspaper::SiteId},
    {"ChannelId", &UserOrderNewspaper::ChannelId},
    {"UserOrderId", &UserOrderNewspaper::UserOrderId},
    {"NewspaperId", &UserOrderNewspaper::NewspaperId},
    {"NewspaperArticleId", &UserOrderNewspaper::NewspaperArticleId},
    {"State", &UserOrderNewspaper::State},
    {"CreateDate", &UserOrderNewspaper::CreateDate},
    {"BeginDate", &UserOrderNewspaper::BeginDate},
    {"EndDate", &UserOrderNewspaper::EndDate},
    {"UserId", &UserOrderNewspaper::UserId},
    {"SalePrice", &UserOrderNewspaper::SalePrice},
};
}

void UserOrderNewspaper::ParseJson(const QJsonObject &object)
{
    RecordParse::fill<UserOrderNewspaper>(*this, object, kFields);
}

// Returns whatever fillFromAnswer returns for the whole answer.
int UserOrderNewspaper::ParseJsonForOne(const QJsonObject &answer)
{
    return RecordParse::fillFromAnswer<UserOrderNewspaper>(*this, answer, kFields);
}
