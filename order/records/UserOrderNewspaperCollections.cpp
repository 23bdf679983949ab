/*
 * Fills the purchase list from a list answer, keeping purchases with both ids set and a positive
 * price.
 */
#include "UserOrderNewspaperCollections.h"

#include "RecordParse.h"

int UserOrderNewspaperCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillListWhere(ArrayList, answer, [](const UserOrderNewspaper &purchase) {
        return purchase.UserOrderNewspaperId != 0 && purchase.UserOrderId != 0
               && RecordParse::isPositiveInSingle(purchase.SalePrice);
    });
}
