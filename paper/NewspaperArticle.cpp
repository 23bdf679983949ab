/*
 * Maps the portal's JSON keys onto an article's fields through one table that both parsers share,
 * so a key added to the table is read by both. ParseJson fills from a single record object.
 * ParseJsonForOne takes a whole answer and returns its result code. Both fill this record in
 * place.
 */
#include "NewspaperArticle.h"

#include "RecordParse.h"

namespace {
// Each entry pairs a portal key with the member it fills. The keys spell the member names exactly,
// so renaming a field means changing its entry too.
const RecordField<NewspaperArticle> kFields[] = {
    {"NewspaperArticleId", &NewspaperArticle::NewspaperArticleId},
    {"NewspaperPageId", &NewspaperArticle::NewspaperPageId},
    {"NewspaperArticleTitle", &NewspaperArticle::NewspaperArticleTitle},
    {"NewspaperArticleSubTitle", &NewspaperArticle::NewspaperArticleSubTitle},
    {"NewspaperArticleCiteTitle", &NewspaperArticle::NewspaperArticleCiteTitle},
    {"NewspaperArticleContent", &NewspaperArticle::NewspaperArticleContent},
    {"PicMapping", &NewspaperArticle::PicMapping},
    {"DirectUrl", &NewspaperArticle::DirectUrl},
    {"TitlePic1UploadFilePath", &NewspaperArticle::TitlePic1UploadFilePath},
    {"TitlePic1UploadFileMobilePath", &NewspaperArticle::TitlePic1UploadFileMobilePath},
    {"TitlePic1UploadFilePadPath", &NewspaperArticle::TitlePic1UploadFilePadPath},
    {"TitlePic1UploadFileThumbPath1", &NewspaperArticle::TitlePic1UploadFileThumbPath1},
    {"TitlePic1UploadFileThumbPath2", &NewspaperArticle::TitlePic1UploadFileThumbPath2},
    {"TitlePic1UploadFileThumbPath3", &NewspaperArticle::TitlePic1UploadFileThumbPath3},
    {"TitlePic1UploadFileWatermarkPath1", &NewspaperArticle::TitlePic1UploadFileWatermarkPath1},
    {"TitlePic1UploadFileWatermarkPath2", &NewspaperArticle::TitlePic1UploadFileWatermarkPath2},
    {"TitlePic1UploadFileCompressPath1", &NewspaperArticle::TitlePic1UploadFileCompressPath1},
    {"TitlePic1UploadFileCompressPath2", &NewspaperArticle::TitlePic1UploadFileCompressPath2},
    {"TitlePic1UploadFileCutPath1", &NewspaperArticle::TitlePic1UploadFileCutPath1},
    {"CreateDate", &NewspaperArticle::CreateDate},
    {"Sort", &NewspaperArticle::Sort},
    {"HitCount", &NewspaperArticle::HitCount},
    {"CommentCount", &NewspaperArticle::CommentCount},
};
}

void NewspaperArticle::ParseJson(const QJsonObject &object)
{
    RecordParse::fill<NewspaperArticle>(*this, object, kFields);
}

int NewspaperArticle::ParseJsonForOne(const QJsonObject &answer)
{
    // The caller reads the returned code even when the answer brings no record. The bought check
    // relies on this.
    return RecordParse::fillFromAnswer<NewspaperArticle>(*this, answer, kFields);
}
