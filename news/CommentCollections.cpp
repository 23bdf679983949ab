/*
 * Fills the comment list from a list answer, leaving out CommentId 0.
 */
#include "CommentCollections.h"

#include "RecordParse.h"

int CommentCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(ArrayList, answer, &Comment::CommentId);
}
