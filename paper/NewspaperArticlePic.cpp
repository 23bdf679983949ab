/*
 * Maps answer keys to the record's fields in one table, so that parsing a record object and
 * parsing a whole single-record answer both go through RecordParse with the same fields.
 */
#include "NewspaperArticlePic.h"

#include "RecordParse.h"

namespace {
// A field without an entry here is never filled, whatever the answer carries.
const RecordField<NewspaperArticlePic> kFields[] = {
    {"NewspaperArticlePicId", &NewspaperArticlePic::NewspaperArticlePicId},
    {"NewspaperArticleId", &NewspaperArticlePic::NewspaperArticleId},
    {"UploadFilePath", &NewspaperArticlePic::UploadFilePath},
    {"UploadFileMobilePath", &NewspaperArticlePic::UploadFileMobilePath},
    {"UploadFileWatermarkPath1", &NewspaperArticlePic::UploadFileWatermarkPath1},
    {"UploadFileCompressPath1", &NewspaperArticlePic::UploadFileCompressPath1},
};
}

void NewspaperArticlePic::ParseJson(const QJsonObject &object)
{
    RecordParse::fill<NewspaperArticlePic>(*this, object, kFields);
}

int NewspaperArticlePic::ParseJsonForOne(const QJsonObject &answer)
{
    return RecordParse::fillFromAnswer<NewspaperArticlePic>(*this, answer, kFields);
}
