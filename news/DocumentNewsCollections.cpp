/*
 * Fills ArrayList from a list answer through RecordParse::fillList, keyed by DocumentNewsId.
 */
#include "DocumentNewsCollections.h"

#include "RecordParse.h"

int DocumentNewsCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(ArrayList, answer, &DocumentNews::DocumentNewsId);
}
