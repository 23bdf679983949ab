/*
 * Fills ArrayList through RecordParse, passing ActivityId as the record's key field.
 */
#include "ActivityCollections.h"

#include "RecordParse.h"

int ActivityCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(ArrayList, answer, &Activity::ActivityId);
}
