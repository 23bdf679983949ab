/*
 * Maps each portal key of a product picture to its ProductPic member, and ParseJson fills the
 * picture from one record object through RecordParse with that table. Unlike Product, a picture
 * has a single set of ten paths and no answer-level parse.
 */
#include "ProductPic.h"

#include "RecordParse.h"

namespace {
// Keys equal the member names and follow the header's order; a new field needs both a member and a
// row.
const RecordField<ProductPic> kFields[] = {
    {"ProductPicId", &ProductPic::ProductPicId},
    {"ProductId", &ProductPic::ProductId},
    {"ProductPicTag", &ProductPic::ProductPicTag},
    {"Sort", &ProductPic::Sort},
    {"State", &ProductPic::State},
    {"UploadFileId", &ProductPic::UploadFileId},
    {"UploadFilePath", &ProductPic::UploadFilePath},
    {"UploadFileMobilePath", &ProductPic::UploadFileMobilePath},
    {"UploadFilePadPath", &ProductPic::UploadFilePadPath},
    {"UploadFileThumbPath1", &ProductPic::UploadFileThumbPath1},
    {"UploadFileThumbPath2", &ProductPic::UploadFileThumbPath2},
    {"UploadFileThumbPath3", &ProductPic::UploadFileThumbPath3},
    {"UploadFileWatermarkPath1", &ProductPic::UploadFileWatermarkPath1},
    {"UploadFileWatermarkPath2", &ProductPic::UploadFileWatermarkPath2},
    {"UploadFileCompressPath1", &ProductPic::UploadFileCompressPath1},
    {"UploadFileCompressPath2", &ProductPic::UploadFileCompressPath2},
};
}

void ProductPic::ParseJson(const QJsonObject &object)
{
    RecordParse::fill<ProductPic>(*this, object, kFields);
}
