/*
 * Maps a forum post's members to the portal's JSON keys through a table that the shared record
 * parser walks to fill one post in place.
 */
#include "ForumPost.h"

#include "RecordParse.h"

namespace {
// Each entry pairs a key with the member it fills, and keys match member names exactly, so a new
// key in the portal's answer is read only once an entry for it is added here.
const RecordField<ForumPost> kFields[] = {
    {"ForumPostId", &ForumPost::ForumPostId},
    {"SiteId", &ForumPost::SiteId},
    {"ForumId", &ForumPost::ForumId},
    {"ForumTopicId", &ForumPost::ForumTopicId},
    {"IsTopic", &ForumPost::IsTopic},
    {"UserId", &ForumPost::UserId},
    {"UserName", &ForumPost::UserName},
    {"ForumPostTitle", &ForumPost::ForumPostTitle},
    {"ForumPostContent", &ForumPost::ForumPostContent},
    {"PostTime", &ForumPost::PostTime},
    {"ForumTopicClass", &ForumPost::ForumTopicClass},
    {"ForumTopicAudit", &ForumPost::ForumTopicAudit},
    {"ForumTopicAccess", &ForumPost::ForumTopicAccess},
    {"AccessLimitNumber", &ForumPost::AccessLimitNumber},
    {"AccessLimitContent", &ForumPost::AccessLimitContent},
    {"ShowSign", &ForumPost::ShowSign},
    {"PostIp", &ForumPost::PostIp},
    {"IsOneSale", &ForumPost::IsOneSale},
    {"Sort", &ForumPost::Sort},
    {"State", &ForumPost::State},
    {"AddMoney", &ForumPost::AddMoney},
    {"AddScore", &ForumPost::AddScore},
    {"AddCharm", &ForumPost::AddCharm},
    {"AddExp", &ForumPost::AddExp},
    {"UploadFiles", &ForumPost::UploadFiles},
    {"AvatarUploadFilePath", &ForumPost::AvatarUploadFilePath},
    {"AvatarUploadFileMobilePath", &ForumPost::AvatarUploadFileMobilePath},
    {"AvatarUploadFilePadPath", &ForumPost::AvatarUploadFilePadPath},
};
}

// ShowBoughtUser has no entry in the table, so it keeps whatever value it had before this call.
void ForumPost::ParseJson(const QJsonObject &object)
{
    RecordParse::fill<ForumPost>(*this, object, kFields);
}
