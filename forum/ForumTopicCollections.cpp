/*
 * Fills ArrayList from a list answer, judging each topic by its id.
 */
#include "ForumTopicCollections.h"

#include "RecordParse.h"

int ForumTopicCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(ArrayList, answer, &ForumTopic::ForumTopicId);
}
