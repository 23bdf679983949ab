#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <memory>

// One article printed on a page of an issue. Fields are named like the portal's keys; the
// content is the portal's HTML and picture paths are relative to the site address.
class NewspaperArticle
{
public:
    quint64 NewspaperArticleId = 0;
    quint64 NewspaperPageId = 0;
    QString NewspaperArticleTitle;
    QString NewspaperArticleSubTitle;
    QString NewspaperArticleCiteTitle;
    QString NewspaperArticleContent;
    QDateTime CreateDate;
    quint64 Sort = 0;
    QString PicMapping;
    QString DirectUrl;
    quint64 HitCount = 0;
    quint64 CommentCount = 0;
    QString TitlePic1UploadFilePath;
    QString TitlePic1UploadFileMobilePath;
    QString TitlePic1UploadFilePadPath;
    QString TitlePic1UploadFileThumbPath1;
    QString TitlePic1UploadFileThumbPath2;
    QString TitlePic1UploadFileThumbPath3;
    QString TitlePic1UploadFileWatermarkPath1;
    QString TitlePic1UploadFileWatermarkPath2;
    QString TitlePic1UploadFileCompressPath1;
    QString TitlePic1UploadFileCompressPath2;
    QString TitlePic1UploadFileCutPath1;

    // Fills the record from one record object of an answer.
    void ParseJson(const QJsonObject &object);
    // A whole single-record answer: returns its "result_code".
    int ParseJsonForOne(const QJsonObject &answer);
};

using NewspaperArticlePtr = std::shared_ptr<NewspaperArticle>;
