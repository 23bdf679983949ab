#pragma once

#include <QJsonObject>
#include <QString>
#include <memory>

// One picture of a product. Fields are named like the portal's keys, in declared order.
class ProductPic
{
public:
    quint64 ProductPicId = 0;
    quint64 ProductId = 0;
    QString ProductPicTag;
    quint64 Sort = 0;
    quint64 State = 0;
    quint64 UploadFileId = 0;
    QString UploadFilePath;
    QString UploadFileMobilePath;
    QString UploadFilePadPath;
    QString UploadFileThumbPath1;
    QString UploadFileThumbPath2;
    QString UploadFileThumbPath3;
    QString UploadFileWatermarkPath1;
    QString UploadFileWatermarkPath2;
    QString UploadFileCompressPath1;
    QString UploadFileCompressPath2;

    void ParseJson(const QJsonObject &object);
};

using ProductPicPtr = std::shared_ptr<ProductPic>;
