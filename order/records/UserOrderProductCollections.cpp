/*
 * Fills the order-line list from a list answer, keyed on UserOrderProductId.
 */
#include "UserOrderProductCollections.h"

#include "RecordParse.h"

int UserOrderProductCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(ArrayList, answer, &UserOrderProduct::UserOrderProductId);
}
