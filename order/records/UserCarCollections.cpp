/*
 * Fills the cart's line list from a list answer, keyed on UserCarId.
 */
#include "UserCarCollections.h"

#include "RecordParse.h"

int UserCarCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(ArrayList, answer, &UserCar::UserCarId);
}
