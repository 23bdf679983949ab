/*
 * Parses a board list answer through the shared record parser, using ForumId as each board's id.
 */
#include "ForumCollections.h"

#include "RecordParse.h"

int ForumCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(ArrayList, answer, &Forum::ForumId);
}
