/*
 * Holds one catalogue product as public fields whose names and order match the parse table in
 * Product.cpp. Until parsing sets them, the fields hold 0, empty strings, null dates and empty
 * optionals.
 */
#pragma once

#include "Decimal.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <memory>
#include <optional>

// One product of the shop catalogue. Fields are named like the portal's keys, in declared order.
class Product
{
public:
    // ProductCollections drops from its list any product whose id stays 0.
    quint64 ProductId = 0;
    QString ProductName;
    QString ProductNumber;
    quint64 SiteId = 0;
    quint64 ChannelId = 0;
    QString ProductShortName;
    QString ProductIntro;
    QString ProductTag;
    QString ProductContent;
    // Each of these ids goes with the group of ten TitlePicN paths below that has the same N.
    quint64 TitlePic1UploadFileId = 0;
    quint64 TitlePic2UploadFileId = 0;
    quint64 TitlePic3UploadFileId = 0;
    quint64 TitlePic4UploadFileId = 0;
    // The optional prices start empty, which is a different state from a price of 0; check them
    // before reading.
    std::optional<Decimal> SalePrice;
    // The dates stay null QDateTimes until set; check them before formatting.
    QDateTime CreateDate;
    quint64 RecLevel = 0;
    quint64 HitCount = 0;
    quint64 RecCount = 0;
    quint64 FavoriteCount = 0;
    quint64 QuestionCount = 0;
    // These flags are quint64 like the counters, not bool.
    quint64 IsHot = 0;
    quint64 IsNew = 0;
    quint64 IsDiscount = 0;
    quint64 SaleState = 0;
    quint64 GetScore = 0;
    std::optional<Decimal> SendPrice;
    std::optional<Decimal> SendPriceAdd;
    QString DirectUrl;
    std::optional<Decimal> MarketPrice;
    quint64 SaleCount = 0;
    quint64 OpenAutoRemove = 0;
    QDateTime AutoRemoveDate;
    QDateTime PublishDate;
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
    QString TitlePic4UploadFilePath;
    QString TitlePic4UploadFileMobilePath;
    QString TitlePic4UploadFilePadPath;
    QString TitlePic4UploadFileThumbPath1;
    QString TitlePic4UploadFileThumbPath2;
    QString TitlePic4UploadFileThumbPath3;
    QString TitlePic4UploadFileWatermarkPath1;
    QString TitlePic4UploadFileWatermarkPath2;
    QString TitlePic4UploadFileCompressPath1;
    QString TitlePic4UploadFileCompressPath2;

    // Fills from one record object.
    void ParseJson(const QJsonObject &object);
    // Fills from a whole answer and returns RecordParse's int.
    int ParseJsonForOne(const QJsonObject &answer);
};

using ProductPtr = std::shared_ptr<Product>;
