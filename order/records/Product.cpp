/*
 * Maps each portal key of a product record to the Product member it fills, and parses through
 * RecordParse with that one table. ParseJson fills the product from a single record object;
 * ParseJsonForOne hands RecordParse a whole answer and returns its int unchanged. RecordParse gets
 * only this table, so a member without a row is left at its default by both methods.
 */
#include "Product.h"

#include "RecordParse.h"

namespace {
// Each row pairs a key with a member pointer of one of the record's types, quint64, QString,
// std::optional<Decimal> or QDateTime, so RecordField<Product> takes each kind. Keys equal the
// member names letter for letter and follow the header's order; adding a field means a member in
// Product.h and a row here. The four title pictures repeat the same ten path keys, TitlePic1
// through TitlePic4, and each group belongs with the TitlePicNUploadFileId row of the same number
// near the top.
const RecordField<Product> kFields[] = {
    {"ProductId", &Product::ProductId},
    {"ProductName", &Product::ProductName},
    {"ProductNumber", &Product::ProductNumber},
    {"SiteId", &Product::SiteId},
    {"ChannelId", &Product::ChannelId},
    {"ProductShortName", &Product::ProductShortName},
    {"ProductIntro", &Product::ProductIntro},
    {"ProductTag", &Product::ProductTag},
    {"ProductContent", &Product::ProductContent},
    {"TitlePic1UploadFileId", &Product::TitlePic1UploadFileId},
    {"TitlePic2UploadFileId", &Product::TitlePic2UploadFileId},
    {"TitlePic3UploadFileId", &Product::TitlePic3UploadFileId},
    {"TitlePic4UploadFileId", &Product::TitlePic4UploadFileId},
    {"SalePrice", &Product::SalePrice},
    {"CreateDate", &Product::CreateDate},
    {"RecLevel", &Product::RecLevel},
    {"HitCount", &Product::HitCount},
    {"RecCount", &Product::RecCount},
    {"FavoriteCount", &Product::FavoriteCount},
    {"QuestionCount", &Product::QuestionCount},
    {"IsHot", &Product::IsHot},
    {"IsNew", &Product::IsNew},
    {"IsDiscount", &Product::IsDiscount},
    {"SaleState", &Product::SaleState},
    {"GetScore", &Product::GetScore},
    {"SendPrice", &Product::SendPrice},
    {"SendPriceAdd", &Product::SendPriceAdd},
    {"DirectUrl", &Product::DirectUrl},
    {"MarketPrice", &Product::MarketPrice},
    {"SaleCount", &Product::SaleCount},
    {"OpenAutoRemove", &Product::OpenAutoRemove},
    {"AutoRemoveDate", &Product::AutoRemoveDate},
    {"PublishDate", &Product::PublishDate},
    {"TitlePic1UploadFilePath", &Product::TitlePic1UploadFilePath},
    {"TitlePic1UploadFileMobilePath", &Product::TitlePic1UploadFileMobilePath},
    {"TitlePic1UploadFilePadPath", &Product::TitlePic1UploadFilePadPath},
    {"TitlePic1UploadFileThumbPath1", &Product::TitlePic1UploadFileThumbPath1},
    {"TitlePic1UploadFileThumbPath2", &Product::TitlePic1UploadFileThumbPath2},
    {"TitlePic1UploadFileThumbPath3", &Product::TitlePic1UploadFileThumbPath3},
    {"TitlePic1UploadFileWatermarkPath1", &Product::TitlePic1UploadFileWatermarkPath1},
    {"TitlePic1UploadFileWatermarkPath2", &Product::TitlePic1UploadFileWatermarkPath2},
    {"TitlePic1UploadFileCompressPath1", &Product::TitlePic1UploadFileCompressPath1},
    {"TitlePic1UploadFileCompressPath2", &Product::TitlePic1UploadFileCompressPath2},
    {"TitlePic2UploadFilePath", &Product::TitlePic2UploadFilePath},
    {"TitlePic2UploadFileMobilePath", &Product::TitlePic2UploadFileMobilePath},
    {"TitlePic2UploadFilePadPath", &Product::TitlePic2UploadFilePadPath},
    {"TitlePic2UploadFileThumbPath1", &Product::TitlePic2UploadFileThumbPath1},
    {"TitlePic2UploadFileThumbPath2", &Product::TitlePic2UploadFileThumbPath2},
    {"TitlePic2UploadFileThumbPath3", &Product::TitlePic2UploadFileThumbPath3},
    {"TitlePic2UploadFileWatermarkPath1", &Product::TitlePic2UploadFileWatermarkPath1},
    {"TitlePic2UploadFileWatermarkPath2", &Product::TitlePic2UploadFileWatermarkPath2},
    {"TitlePic2UploadFileCompressPath1", &Product::TitlePic2UploadFileCompressPath1},
    {"TitlePic2UploadFileCompressPath2", &Product::TitlePic2UploadFileCompressPath2},
    {"TitlePic3UploadFilePath", &Product::TitlePic3UploadFilePath},
    {"TitlePic3UploadFileMobilePath", &Product::TitlePic3UploadFileMobilePath},
    {"TitlePic3UploadFilePadPath", &Product::TitlePic3UploadFilePadPath},
    {"TitlePic3UploadFileThumbPath1", &Product::TitlePic3UploadFileThumbPath1},
    {"TitlePic3UploadFileThumbPath2", &Product::TitlePic3UploadFileThumbPath2},
    {"TitlePic3UploadFileThumbPath3", &Product::TitlePic3UploadFileThumbPath3},
    {"TitlePic3UploadFileWatermarkPath1", &Product::TitlePic3UploadFileWatermarkPath1},
    {"TitlePic3UploadFileWatermarkPath2", &Product::TitlePic3UploadFileWatermarkPath2},
    {"TitlePic3UploadFileCompressPath1", &Product::TitlePic3UploadFileCompressPath1},
    {"TitlePic3UploadFileCompressPath2", &Product::TitlePic3UploadFileCompressPath2},
    {"TitlePic4UploadFilePath", &Product::TitlePic4UploadFilePath},
    {"TitlePic4UploadFileMobilePath", &Product::TitlePic4UploadFileMobilePath},
    {"TitlePic4UploadFilePadPath", &Product::TitlePic4UploadFilePadPath},
    {"TitlePic4UploadFileThumbPath1", &Product::TitlePic4UploadFileThumbPath1},
    {"TitlePic4UploadFileThumbPath2", &Product::TitlePic4UploadFileThumbPath2},
    {"TitlePic4UploadFileThumbPath3", &Product::TitlePic4UploadFileThumbPath3},
    {"TitlePic4UploadFileWatermarkPath1", &Product::TitlePic4UploadFileWatermarkPath1},
    {"TitlePic4UploadFileWatermarkPath2", &Product::TitlePic4UploadFileWatermarkPath2},
    {"TitlePic4UploadFileCompressPath1", &Product::TitlePic4UploadFileCompressPath1},
    {"TitlePic4UploadFileCompressPath2", &Product::TitlePic4UploadFileCompressPath2},
};
}

// Takes the record object itself, not an answer wrapped around it.
void Product::ParseJson(const QJsonObject &object)
{
    RecordParse::fill<Product>(*this, object, kFields);
}

// Takes the whole answer rather than the record; the int comes from fillFromAnswer and is passed
// back as is.
int Product::ParseJsonForOne(const QJsonObject &answer)
{
    return RecordParse::fillFromAnswer<Product>(*this, answer, kFields);
}
