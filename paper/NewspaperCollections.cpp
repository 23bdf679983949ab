/*
 * Passes the list answer to RecordParse::fillList, keyed by NewspaperId, returning its result.
 */
#include "NewspaperCollections.h"

#include "RecordParse.h"

int NewspaperCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(ArrayList, answer, &Newspaper::NewspaperId);
}
