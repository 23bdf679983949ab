/*
 * Fills the list from an answer, keyed on ActivityUserId.
 */
#include "ActivityUserCollections.h"

#include "RecordParse.h"

int ActivityUserCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(ArrayList, answer, &ActivityUser::ActivityUserId);
}
