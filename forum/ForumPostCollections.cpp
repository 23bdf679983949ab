/*
 * Parses a post list answer through the shared record parser, using ForumPostId as each post's id.
 */
#include "ForumPostCollections.h"

#include "RecordParse.h"

int ForumPostCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(ArrayList, answer, &ForumPost::ForumPostId);
}
