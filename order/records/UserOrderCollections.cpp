/*
 * Fills the order list from a list answer, keeping only orders that pass the filter.
 */
#include "UserOrderCollections.h"

#include "RecordParse.h"

int UserOrderCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillListWhere(ArrayList, answer, [](const UserOrder &order) {
        return order.UserOrderId != 0 && order.FirstProductId != 0 && RecordParse::isPositiveInSingle(order.AllPrice);
    });
}
