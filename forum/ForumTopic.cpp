/*
 * Connects each portal key of a topic to the ForumTopic member of the same name through one table
 * of key and member-pointer pairs, which both parse methods share. ParseJson reads an object that
 * is itself a topic. ParseJsonForOne hands the whole answer to RecordParse::fillFromAnswer and
 * returns its int result unchanged. The table holds members of three types (quint64, QString and
 * QDateTime), so a new entry needs a member of one type that RecordField accepts.
 */
#include "ForumTopic.h"

#include "RecordParse.h"

namespace {
// Each string must match the portal's key exactly, because it is the only link between a key and
// its member.
const RecordField<ForumTopic> kFields[] = {
    {"ForumTopicId", &ForumTopic::ForumTopicId},
    {"ForumTopicTitle", &ForumTopic::ForumTopicTitle},
    {"ForumTopicClass", &ForumTopic::ForumTopicClass},
    {"ForumTopicTypeId", &ForumTopic::ForumTopicTypeId},
    {"ForumTopicTypeName", &ForumTopic::ForumTopicTypeName},
    {"ForumTopicAudit", &ForumTopic::ForumTopicAudit},
    {"ForumTopicAccess", &ForumTopic::ForumTopicAccess},
    {"ForumId", &ForumTopic::ForumId},
    {"SiteId", &ForumTopic::SiteId},
    {"PostTime", &ForumTopic::PostTime},
    {"UserId", &ForumTopic::UserId},
    {"UserName", &ForumTopic::UserName},
    {"LastForumPostId", &ForumTopic::LastForumPostId},
    {"LastForumPostUserId", &ForumTopic::LastForumPostUserId},
    {"LastForumPostUserName", &ForumTopic::LastForumPostUserName},
    {"LastPostTime", &ForumTopic::LastPostTime},
    {"ForumTopicMood", &ForumTopic::ForumTopicMood},
    {"ForumTopicAttach", &ForumTopic::ForumTopicAttach},
    {"ForumTopicTag", &ForumTopic::ForumTopicTag},
    {"TitleBold", &ForumTopic::TitleBold},
    {"TitleColor", &ForumTopic::TitleColor},
    {"TitleBgImage", &ForumTopic::TitleBgImage},
    {"TopBeginTime", &ForumTopic::TopBeginTime},
    {"TopEndTime", &ForumTopic::TopEndTime},
    {"HitCount", &ForumTopic::HitCount},
    {"ReplyCount", &ForumTopic::ReplyCount},
    {"Score", &ForumTopic::Score},
    {"Sort", &ForumTopic::Sort},
    {"State", &ForumTopic::State},
    {"IsLight", &ForumTopic::IsLight},
    {"LightEndTime", &ForumTopic::LightEndTime},
    {"RecLevel", &ForumTopic::RecLevel},
    {"AddMoney", &ForumTopic::AddMoney},
    {"AddScore", &ForumTopic::AddScore},
    {"AddCharm", &ForumTopic::AddCharm},
    {"AddExp", &ForumTopic::AddExp},
    {"AvatarUploadFileId", &ForumTopic::AvatarUploadFileId},
    {"AvatarUploadFilePath", &ForumTopic::AvatarUploadFilePath},
    {"AvatarUploadFileMobilePath", &ForumTopic::AvatarUploadFileMobilePath},
    {"AvatarUploadFilePadPath", &ForumTopic::AvatarUploadFilePadPath},
    {"ContentUploadFilePath1", &ForumTopic::ContentUploadFilePath1},
    {"ContentUploadFilePath2", &ForumTopic::ContentUploadFilePath2},
    {"ContentUploadFilePath3", &ForumTopic::ContentUploadFilePath3},
};
}

void ForumTopic::ParseJson(const QJsonObject &object)
{
    // The object here is a single topic, not a whole answer.
    RecordParse::fill<ForumTopic>(*this, object, kFields);
}

int ForumTopic::ParseJsonForOne(const QJsonObject &answer)
{
    // The returned int is exactly what fillFromAnswer reports.
    return RecordParse::fillFromAnswer<ForumTopic>(*this, answer, kFields);
}
