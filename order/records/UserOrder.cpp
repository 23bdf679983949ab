/*
 * Reads one order from a record object or from a whole single-record answer; both paths use the
 * same key table, so they fill the same members.
 */
#include "UserOrder.h"

#include "RecordParse.h"

namespace {
// Every member of UserOrder has a row here, twenty in all; a key missing from this table is never
// read.
const RecordField<UserOrder> kFields[] = {
    {"UserOrderId", &UserOrder::UserOrderId},
    {"UserOrderName", &UserOrder::UserOrderName},
    {"UserOrderNumber", &UserOrder::UserOrderNumber},
    {"State", &UserOrder::State},
    {"CreateDate", &UserOrder::CreateDate},
    {"UserId", &UserOrder::UserId},
    {"AllPrice", &UserOrder::AllPrice},
    {"SendPrice", &UserOrder::SendPrice},
    {"UserReceiveInfoId", &UserOrder::UserReceiveInfoId},
    {"SendTime", &UserOrder::SendTime},
    {"AutoSendMessage", &UserOrder::AutoSendMessage},
    {"SiteId", &UserOrder::SiteId},
    {"ProductCount", &UserOrder::ProductCount},
    {"BuyerRemark", &UserOrder::BuyerRemark},
    {"SellerRemark", &UserOrder::SellerRemark},
    {"FirstProductId", &UserOrder::FirstProductId},
    {"FirstProductName", &UserOrder::FirstProductName},
    {"FirstProductSaleCount", &UserOrder::FirstProductSaleCount},
    {"FirstProductSalePrice", &UserOrder::FirstProductSalePrice},
    {"TitlePic1UploadFileMobilePath", &UserOrder::TitlePic1UploadFileMobilePath},
};
}

void UserOrder::ParseJson(const QJsonObject &object)
{
    RecordParse::fill<UserOrder>(*this, object, kFields);
}

// Used for an answer carrying a single order, rather than for one record object taken out of a
// list.
int UserOrder::ParseJsonForOne(const QJsonObject &answer)
{
    return RecordParse::fillFromAnswer<UserOrder>(*this, answer, kFields);
}
