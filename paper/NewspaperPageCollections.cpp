/*
 * Passes the list answer to RecordParse::fillList, keyed by NewspaperPageId, returning its result.
 */
#include "NewspaperPageCollections.h"

#include "RecordParse.h"

int NewspaperPageCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(ArrayList, answer, &NewspaperPage::NewspaperPageId);
}
