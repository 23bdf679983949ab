#pragma once

#include "Decimal.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <memory>
#include <optional>

// One activity of the portal (module "activity"). Fields are named like the portal's keys; the
// content is the portal's HTML and picture paths are relative to the site address. A dated field
// the portal leaves out or writes badly holds no date.
class Activity
{
public:
    quint64 ActivityId = 0;
    quint64 ChannelId = 0;
    QString ActivityTitle;
    QString ActivityIntro;
    QString ActivityContent;
    QDateTime CreateDate;
    QDateTime PublishDate;
    QDateTime BeginDate;
    QDateTime EndDate;
    QString DirectUrl;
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
    QString TitlePic2UploadFilePath;
    QString TitlePic2UploadFileMobilePath;
    QString TitlePic2UploadFilePadPath;
    QString TitlePic2UploadFileThumbPath1;
    QString TitlePic2UploadFileThumbPath2;
    QString TitlePic2UploadFileThumbPath3;
    QString TitlePic2UploadFileWatermarkPath1;
    QString TitlePic2UploadFileWatermarkPath2;
    QString TitlePic2UploadFileCompressPath1;
    QString TitlePic2UploadFileCompressPath2;
    QString TitlePic3UploadFilePath;
    QString TitlePic3UploadFileMobilePath;
    QString TitlePic3UploadFilePadPath;
    QString TitlePic3UploadFileThumbPath1;
    QString TitlePic3UploadFileThumbPath2;
    QString TitlePic3UploadFileThumbPath3;
    QString TitlePic3UploadFileWatermarkPath1;
    QString TitlePic3UploadFileWatermarkPath2;
    QString TitlePic3UploadFileCompressPath1;
    QString TitlePic3UploadFileCompressPath2;
    quint64 EnableTicket = 0;
    quint64 TicketLimitCount = 0;
    std::optional<Decimal> TicketPrice;

    // Fills the record from one record object of an answer.
    void ParseJson(const QJsonObject &object);
    // A whole single-record answer: returns its "result_code".
    int ParseJsonForOne(const QJsonObject &answer);
};

using ActivityPtr = std::shared_ptr<Activity>;
