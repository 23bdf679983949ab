/*
 * Reads one price option from its JSON record object through the shared key table below.
 */
#include "ProductPrice.h"

#include "RecordParse.h"

namespace {
// Pairs each portal key with the member it fills; a new member needs its row here.
const RecordField<ProductPrice> kFields[] = {
    {"ProductPriceId", &ProductPrice::ProductPriceId},
    {"ProductId", &ProductPrice::ProductId},
    {"ProductPriceValue", &ProductPrice::ProductPriceValue},
    {"ProductPriceIntro", &ProductPrice::ProductPriceIntro},
    {"ProductCount", &ProductPrice::ProductCount},
    {"ProductUnit", &ProductPrice::ProductUnit},
    {"Remark", &ProductPrice::Remark},
    {"Sort", &ProductPrice::Sort},
    {"State", &ProductPrice::State},
    {"CreateDate", &ProductPrice::CreateDate},
};
}

void ProductPrice::ParseJson(const QJsonObject &object)
{
    RecordParse::fill<ProductPrice>(*this, object, kFields);
}
