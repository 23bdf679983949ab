/*
 * Maps the portal's JSON keys to Activity's members through one table and leaves the reading to
 * RecordParse. ParseJson fills the record from a single record object. ParseJsonForOne fills it
 * from a whole answer and returns that answer's result code. Both use the same table, so a key
 * added there applies to both.
 */
#include "Activity.h"

#include "RecordParse.h"

namespace {
// Each entry pairs the JSON key with the member it fills. The string, not the member name, is what
// is matched against the JSON, so a key the portal renames must be changed here; a member left out
// of the table is never filled. The members have four types (quint64, QString, QDateTime, optional
// Decimal), and how each value is converted lies in RecordField and RecordParse.
const RecordField<Activity> kFields[] = {
    {"ActivityId", &Activity::ActivityId},
    {"ChannelId", &Activity::ChannelId},
    {"ActivityTitle", &Activity::ActivityTitle},
    {"ActivityIntro", &Activity::ActivityIntro},
    {"ActivityContent", &Activity::ActivityContent},
    {"CreateDate", &Activity::CreateDate},
    {"PublishDate", &Activity::PublishDate},
    {"BeginDate", &Activity::BeginDate},
    {"EndDate", &Activity::EndDate},
    {"DirectUrl", &Activity::DirectUrl},
    {"TitlePic1UploadFilePath", &Activity::TitlePic1UploadFilePath},
    {"TitlePic1UploadFileMobilePath", &Activity::TitlePic1UploadFileMobilePath},
    {"TitlePic1UploadFilePadPath", &Activity::TitlePic1UploadFilePadPath},
    {"TitlePic1UploadFileThumbPath1", &Activity::TitlePic1UploadFileThumbPath1},
    {"TitlePic1UploadFileThumbPath2", &Activity::TitlePic1UploadFileThumbPath2},
    {"TitlePic1UploadFileThumbPath3", &Activity::TitlePic1UploadFileThumbPath3},
    {"TitlePic1UploadFileWatermarkPath1", &Activity::TitlePic1UploadFileWatermarkPath1},
    {"TitlePic1UploadFileWatermarkPath2", &Activity::TitlePic1UploadFileWatermarkPath2},
    {"TitlePic1UploadFileCompressPath1", &Activity::TitlePic1UploadFileCompressPath1},
    {"TitlePic1UploadFileCompressPath2", &Activity::TitlePic1UploadFileCompressPath2},
    {"TitlePic2UploadFilePath", &Activity::TitlePic2UploadFilePath},
    {"TitlePic2UploadFileMobilePath", &Activity::TitlePic2UploadFileMobilePath},
    {"TitlePic2UploadFilePadPath", &Activity::TitlePic2UploadFilePadPath},
    {"TitlePic2UploadFileThumbPath1", &Activity::TitlePic2UploadFileThumbPath1},
    {"TitlePic2UploadFileThumbPath2", &Activity::TitlePic2UploadFileThumbPath2},
    {"TitlePic2UploadFileThumbPath3", &Activity::TitlePic2UploadFileThumbPath3},
    {"TitlePic2UploadFileWatermarkPath1", &Activity::TitlePic2UploadFileWatermarkPath1},
    {"TitlePic2UploadFileWatermarkPath2", &Activity::TitlePic2UploadFileWatermarkPath2},
    {"TitlePic2UploadFileCompressPath1", &Activity::TitlePic2UploadFileCompressPath1},
    {"TitlePic2UploadFileCompressPath2", &Activity::TitlePic2UploadFileCompressPath2},
    {"TitlePic3UploadFilePath", &Activity::TitlePic3UploadFilePath},
    {"TitlePic3UploadFileMobilePath", &Activity::TitlePic3UploadFileMobilePath},
    {"TitlePic3UploadFilePadPath", &Activity::TitlePic3UploadFilePadPath},
    {"TitlePic3UploadFileThumbPath1", &Activity::TitlePic3UploadFileThumbPath1},
    {"TitlePic3UploadFileThumbPath2", &Activity::TitlePic3UploadFileThumbPath2},
    {"TitlePic3UploadFileThumbPath3", &Activity::TitlePic3UploadFileThumbPath3},
    {"TitlePic3UploadFileWatermarkPath1", &Activity::TitlePic3UploadFileWatermarkPath1},
    {"TitlePic3UploadFileWatermarkPath2", &Activity::TitlePic3UploadFileWatermarkPath2},
    {"TitlePic3UploadFileCompressPath1", &Activity::TitlePic3UploadFileCompressPath1},
    {"TitlePic3UploadFileCompressPath2", &Activity::TitlePic3UploadFileCompressPath2},
    {"EnableTicket", &Activity::EnableTicket},
    {"TicketLimitCount", &Activity::TicketLimitCount},
    {"TicketPrice", &Activity::TicketPrice},
};
}

void Activity::ParseJson(const QJsonObject &object)
{
    // Fills *this in place; what happens to a member whose key is absent from the object is
    // decided in RecordParse, not here.
    RecordParse::fill<Activity>(*this, object, kFields);
}

int Activity::ParseJsonForOne(const QJsonObject &answer)
{
    // The returned code is whatever fillFromAnswer reads from the answer, while the record is
    // filled through the same table as ParseJson.
    return RecordParse::fillFromAnswer<Activity>(*this, answer, kFields);
}
