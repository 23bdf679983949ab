/*
 * Maps each portal key to the Comment field of the same name in one table, which both parse
 * methods hand to RecordParse. ParseJson fills the record from one comment object; ParseJsonForOne
 * fills it from a whole answer and returns its result code.
 */
#include "Comment.h"

#include "RecordParse.h"

namespace {
// A field added to Comment needs an entry here as well, or neither parse method ever fills it.
const RecordField<Comment> kFields[] = {
    {"CommentId", &Comment::CommentId},
    {"ParentId", &Comment::ParentId},
    {"Rank", &Comment::Rank},
    {"TableId", &Comment::TableId},
    {"TableType", &Comment::TableType},
    {"Subject", &Comment::Subject},
    {"Content", &Comment::Content},
    {"UserId", &Comment::UserId},
    {"UserName", &Comment::UserName},
    {"GuestName", &Comment::GuestName},
    {"NickName", &Comment::NickName},
    {"CreateDate", &Comment::CreateDate},
    {"AgreeCount", &Comment::AgreeCount},
    {"DisagreeCount", &Comment::DisagreeCount},
    {"GuestEmail", &Comment::GuestEmail},
    {"State", &Comment::State},
    {"CommentType", &Comment::CommentType},
    {"SiteId", &Comment::SiteId},
    {"ChannelId", &Comment::ChannelId},
    {"SourceUrl", &Comment::SourceUrl},
};
}

void Comment::ParseJson(const QJsonObject &object)
{
    RecordParse::fill<Comment>(*this, object, kFields);
}

int Comment::ParseJsonForOne(const QJsonObject &answer)
{
    return RecordParse::fillFromAnswer<Comment>(*this, answer, kFields);
}
