/*
 * Maps the keys of a board's JSON record onto the Forum members of the same names. ParseJson hands
 * the table to RecordParse::fill for the reading.
 */
#include "Forum.h"

#include "RecordParse.h"

namespace {
// Each entry pairs a key with a member pointer. A member added to Forum needs an entry here for
// ParseJson to pass it to RecordParse::fill.
const RecordField<Forum> kFields[] = {
    {"ForumId", &Forum::ForumId},
    {"SiteId", &Forum::SiteId},
    {"ForumName", &Forum::ForumName},
    {"ForumType", &Forum::ForumType},
    {"ForumAccess", &Forum::ForumAccess},
    {"ForumGuestAccess", &Forum::ForumGuestAccess},
    {"ForumMode", &Forum::ForumMode},
    {"ForumAuditType", &Forum::ForumAuditType},
    {"ForumPic1UploadFileId", &Forum::ForumPic1UploadFileId},
    {"ForumPic2UploadFileId", &Forum::ForumPic2UploadFileId},
    {"ForumInfo", &Forum::ForumInfo},
    {"ForumRule", &Forum::ForumRule},
    {"ForumRank", &Forum::ForumRank},
    {"ForumAdContent", &Forum::ForumAdContent},
    {"ParentId", &Forum::ParentId},
    {"Sort", &Forum::Sort},
    {"LastForumTopicId", &Forum::LastForumTopicId},
    {"LastForumTopicTitle", &Forum::LastForumTopicTitle},
    {"LastUserName", &Forum::LastUserName},
    {"LastUserId", &Forum::LastUserId},
    {"LastPostTime", &Forum::LastPostTime},
    {"LastPostInfo", &Forum::LastPostInfo},
    {"ShowLastPostInfo", &Forum::ShowLastPostInfo},
    {"NewCount", &Forum::NewCount},
    {"TopicCount", &Forum::TopicCount},
    {"PostCount", &Forum::PostCount},
    {"ShowOnlineUser", &Forum::ShowOnlineUser},
    {"AutoOpTopic", &Forum::AutoOpTopic},
    {"AutoAddTopicTitlePre", &Forum::AutoAddTopicTitlePre},
    {"CloseUpload", &Forum::CloseUpload},
    {"State", &Forum::State},
    {"IsOperate", &Forum::IsOperate},
};
}

void Forum::ParseJson(const QJsonObject &object)
{
    RecordParse::fill<Forum>(*this, object, kFields);
}
