/*
 * Ties each portal key of a news record to the DocumentNews member it fills, and hands that one
 * table to RecordParse from both parse methods. ParseJson fills the record from one record object,
 * and ParseJsonForOne fills it from a whole single-record answer and passes back RecordParse's
 * return value. To add a field, add the member in the header and one row here. A member without a
 * row is never read from an answer.
 */
#include "DocumentNews.h"

#include "RecordParse.h"

namespace {
// Rows follow the header's declared order, and each key string equals its member's name exactly,
// as in ShowMutiPicInClientList. DocumentNewsTitleBold has no row, so it keeps whatever the code
// last set, empty by default. The members are of three kinds (quint64, QString, QDateTime), so
// RecordParse::fill has to turn each JSON value into the type of the member a row points at.
const RecordField<DocumentNews> kFields[] = {
    {"DocumentNewsId", &DocumentNews::DocumentNewsId},
    {"ChannelId", &DocumentNews::ChannelId},
    {"DocumentNewsTitle", &DocumentNews::DocumentNewsTitle},
    {"DocumentNewsShortTitle", &DocumentNews::DocumentNewsShortTitle},
    {"DocumentNewsSubTitle", &DocumentNews::DocumentNewsSubTitle},
    {"DocumentNewsCiteTitle", &DocumentNews::DocumentNewsCiteTitle},
    {"State", &DocumentNews::State},
    {"Sort", &DocumentNews::Sort},
    {"PublishDate", &DocumentNews::PublishDate},
    {"CreateDate", &DocumentNews::CreateDate},
    {"ManageUserId", &DocumentNews::ManageUserId},
    {"ManageUserName", &DocumentNews::ManageUserName},
    {"UserId", &DocumentNews::UserId},
    {"UserName", &DocumentNews::UserName},
    {"DocumentNewsTitleColor", &DocumentNews::DocumentNewsTitleColor},
    {"RecLevel", &DocumentNews::RecLevel},
    {"Hit", &DocumentNews::Hit},
    {"DocumentNewsContent", &DocumentNews::DocumentNewsContent},
    {"DocumentNewsIntro", &DocumentNews::DocumentNewsIntro},
    {"Author", &DocumentNews::Author},
    {"DirectUrl", &DocumentNews::DirectUrl},
    {"ShowDate", &DocumentNews::ShowDate},
    {"ShowFullDate", &DocumentNews::ShowFullDate},
    {"SourceName", &DocumentNews::SourceName},
    {"DocumentNewsMainTag", &DocumentNews::DocumentNewsMainTag},
    {"DocumentNewsTag", &DocumentNews::DocumentNewsTag},
    {"TitlePic1UploadFileId", &DocumentNews::TitlePic1UploadFileId},
    {"TitlePic2UploadFileId", &DocumentNews::TitlePic2UploadFileId},
    {"TitlePic3UploadFileId", &DocumentNews::TitlePic3UploadFileId},
    {"OpenComment", &DocumentNews::OpenComment},
    {"ShowHour", &DocumentNews::ShowHour},
    {"ShowMinute", &DocumentNews::ShowMinute},
    {"ShowSecond", &DocumentNews::ShowSecond},
    {"IsHot", &DocumentNews::IsHot},
    {"CommentCount", &DocumentNews::CommentCount},
    {"ShowMutiPicInClientList", &DocumentNews::ShowMutiPicInClientList},
    {"ClientIconType", &DocumentNews::ClientIconType},
    {"TitlePic1UploadFilePath", &DocumentNews::TitlePic1UploadFilePath},
    {"TitlePic1UploadFileMobilePath", &DocumentNews::TitlePic1UploadFileMobilePath},
    {"TitlePic1UploadFilePadPath", &DocumentNews::TitlePic1UploadFilePadPath},
    {"TitlePic1UploadFileThumbPath1", &DocumentNews::TitlePic1UploadFileThumbPath1},
    {"TitlePic1UploadFileThumbPath2", &DocumentNews::TitlePic1UploadFileThumbPath2},
    {"TitlePic1UploadFileThumbPath3", &DocumentNews::TitlePic1UploadFileThumbPath3},
    {"TitlePic1UploadFileWatermarkPath1", &DocumentNews::TitlePic1UploadFileWatermarkPath1},
    {"TitlePic1UploadFileWatermarkPath2", &DocumentNews::TitlePic1UploadFileWatermarkPath2},
    {"TitlePic1UploadFileCompressPath1", &DocumentNews::TitlePic1UploadFileCompressPath1},
    {"TitlePic1UploadFileCompressPath2", &DocumentNews::TitlePic1UploadFileCompressPath2},
    {"TitlePic2UploadFilePath", &DocumentNews::TitlePic2UploadFilePath},
    {"TitlePic2UploadFileMobilePath", &DocumentNews::TitlePic2UploadFileMobilePath},
    {"TitlePic2UploadFilePadPath", &DocumentNews::TitlePic2UploadFilePadPath},
    {"TitlePic2UploadFileThumbPath1", &DocumentNews::TitlePic2UploadFileThumbPath1},
    {"TitlePic2UploadFileThumbPath2", &DocumentNews::TitlePic2UploadFileThumbPath2},
    {"TitlePic2UploadFileThumbPath3", &DocumentNews::TitlePic2UploadFileThumbPath3},
    {"TitlePic2UploadFileWatermarkPath1", &DocumentNews::TitlePic2UploadFileWatermarkPath1},
    {"TitlePic2UploadFileWatermarkPath2", &DocumentNews::TitlePic2UploadFileWatermarkPath2},
    {"TitlePic2UploadFileCompressPath1", &DocumentNews::TitlePic2UploadFileCompressPath1},
    {"TitlePic2UploadFileCompressPath2", &DocumentNews::TitlePic2UploadFileCompressPath2},
    {"TitlePic3UploadFilePath", &DocumentNews::TitlePic3UploadFilePath},
    {"TitlePic3UploadFileMobilePath", &DocumentNews::TitlePic3UploadFileMobilePath},
    {"TitlePic3UploadFilePadPath", &DocumentNews::TitlePic3UploadFilePadPath},
    {"TitlePic3UploadFileThumbPath1", &DocumentNews::TitlePic3UploadFileThumbPath1},
    {"TitlePic3UploadFileThumbPath2", &DocumentNews::TitlePic3UploadFileThumbPath2},
    {"TitlePic3UploadFileThumbPath3", &DocumentNews::TitlePic3UploadFileThumbPath3},
    {"TitlePic3UploadFileWatermarkPath1", &DocumentNews::TitlePic3UploadFileWatermarkPath1},
    {"TitlePic3UploadFileWatermarkPath2", &DocumentNews::TitlePic3UploadFileWatermarkPath2},
    {"TitlePic3UploadFileCompressPath1", &DocumentNews::TitlePic3UploadFileCompressPath1},
    {"TitlePic3UploadFileCompressPath2", &DocumentNews::TitlePic3UploadFileCompressPath2},
    {"ChannelName", &DocumentNews::ChannelName},
    {"VideoUrl", &DocumentNews::VideoUrl},
    {"VideoCoverUrl", &DocumentNews::VideoCoverUrl},
};
}

// Writes into this record in place. Nothing is cleared first, so members hold whatever they had
// before unless RecordParse overwrites them.
void DocumentNews::ParseJson(const QJsonObject &object)
{
    RecordParse::fill<DocumentNews>(*this, object, kFields);
}

// Used for a get-one answer rather than a list. The record comes from inside the answer, and the
// returned number is what fillFromAnswer reports for it, which the header calls the answer's
// "result_code".
int DocumentNews::ParseJsonForOne(const QJsonObject &answer)
{
    return RecordParse::fillFromAnswer<DocumentNews>(*this, answer, kFields);
}
