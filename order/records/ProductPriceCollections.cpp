/*
 * Fills the price-option list from a list answer, keyed on ProductPriceId.
 */
#include "ProductPriceCollections.h"

#include "RecordParse.h"

int ProductPriceCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(ArrayList, answer, &ProductPrice::ProductPriceId);
}
