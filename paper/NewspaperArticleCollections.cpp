/*
 * Reads a list answer into ArrayList through the shared record parser.
 */
#include "NewspaperArticleCollections.h"

#include "RecordParse.h"

int NewspaperArticleCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(ArrayList, answer, &NewspaperArticle::NewspaperArticleId);
}
