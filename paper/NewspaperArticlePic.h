#pragma once

#include <QJsonObject>
#include <QString>
#include <memory>

// One picture of a printed-newspaper article; paths are relative to the site address.
class NewspaperArticlePic
{
public:
    quint64 NewspaperArticlePicId = 0;
    quint64 NewspaperArticleId = 0;
    QString UploadFilePath;
    QString UploadFileMobilePath;
    QString UploadFileCompressPath1;
    QString UploadFileWatermarkPath1;

    // Fills the record from one record object of an answer.
    void ParseJson(const QJsonObject &object);
    // A whole single-record answer: returns its "result_code".
    int ParseJsonForOne(const QJsonObject &answer);
};

using NewspaperArticlePicPtr = std::shared_ptr<NewspaperArticlePic>;
