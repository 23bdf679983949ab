/*
 * Fills the shipment list from a list answer, keyed on UserOrderSendId.
 */
#include "UserOrderSendCollections.h"

#include "RecordParse.h"

int UserOrderSendCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(ArrayList, answer, &UserOrderSend::UserOrderSendId);
}
