/*
 * Reads one order line from a record object or from a whole single-record answer; both paths share
 * the key table below, so they fill the same members.
 */
#include "UserOrderProduct.h"

#include "RecordParse.h"

namespace {
// Each number and its ...Des text have separate keys and are read independently; nothing here
// checks that they agree.
const RecordField<UserOrderProduct> kFields[] = {
    {"UserOrderProductId", &UserOrderProduct::UserOrderProductId},
    {"UserOrderId", &UserOrderProduct::UserOrderId},
    {"SiteId", &UserOrderProduct::SiteId},
    {"ProductId", &UserOrderProduct::ProductId},
    {"ProductIdDes", &UserOrderProduct::ProductIdDes},
    {"ProductPriceId", &UserOrderProduct::ProductPriceId},
    {"SaleCount", &UserOrderProduct::SaleCount},
    {"SaleCountDes", &UserOrderProduct::SaleCountDes},
    {"ProductPrice", &UserOrderProduct::ProductPrice},
    {"ProductPriceDes", &UserOrderProduct::ProductPriceDes},
    {"SalePrice", &UserOrderProduct::SalePrice},
    {"SalePriceDes", &UserOrderProduct::SalePriceDes},
    {"Subtotal", &UserOrderProduct::Subtotal},
    {"SubtotalDes", &UserOrderProduct::SubtotalDes},
    {"CreateDate", &UserOrderProduct::CreateDate},
    {"AutoSendMessage", &UserOrderProduct::AutoSendMessage},
    {"State", &UserOrderProduct::State},
    {"ProductName", &UserOrderProduct::ProductName},
    {"ProductTitlePic1UploadFileMobilePath", &UserOrderProduct::ProductTitlePic1UploadFileMobilePath},
};
}

// Reads the record object itself, with no answer wrapped around it.
void UserOrderProduct::ParseJson(const QJsonObject &object)
{
    RecordParse::fill<UserOrderProduct>(*this, object, kFields);
}

// The result is the one fillFromAnswer returns, passed through unchanged.
int UserOrderProduct::ParseJsonForOne(const QJsonObject &answer)
{
    return RecordParse::fillFromAnswer<UserOrderProduct>(*this, answer, kFields);
}
