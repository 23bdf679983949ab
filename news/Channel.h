/*
 * Holds one channel as a plain record that ParseJson fills from an answer's object and that is
 * passed around by shared pointer. Numbers start at zero and texts empty, so any field the object
 * lacks keeps those values.
 */
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <memory>

// A section of the portal's site. Fields are named like the portal's keys, in declared order;
// callers that name a channel to a loader set ChannelId alone. Picture paths are relative to the
// site address.
class Channel
{
public:
    // Unsigned, so zero is the only value a record holds before it is named or parsed.
    quint64 ChannelId = 0;
    QString ChannelName;
    quint64 SiteId = 0;
    quint64 Rank = 0;
    quint64 ParentId = 0;
    QString Icon;
    // Default-constructed, so it is an invalid date until ParseJson sets it.
    QDateTime CreateDate;
    quint64 Sort = 0;
    quint64 ChannelType = 0;
    quint64 PublishType = 0;
    QString PublishPath;
    quint64 ManageUserId = 0;
    quint64 State = 0;
    quint64 HasFTP = 0;
    quint64 ShowChildList = 0;
    quint64 OpenComment = 0;
    QString ChannelBrowserTitle;
    QString ChannelBrowserDescription;
    QString ChannelBrowserKeywords;
    // The three title pictures each have an upload file id here and a group of ten paths below.
    quint64 TitlePic1UploadFileId = 0;
    quint64 TitlePic2UploadFileId = 0;
    quint64 TitlePic3UploadFileId = 0;
    quint64 IsCircle = 0;
    quint64 IsShowIndex = 0;
    QString ChannelIntro;
    QString PublishApiUrl;
    quint64 PublishApiType = 0;
    quint64 Invisible = 0;
    // Held as text, unlike the numeric ids above it.
    QString ChildrenChannelId;
    quint64 ShowInClient = 0;
    quint64 AccessLimitType = 0;
    QString AccessLimitContent;
    QString DirectUrl;
    // Each picture's ten paths follow the same order: plain, mobile, pad, three thumbnails, two
    // watermarked and two compressed. Pictures 2 and 3 repeat it.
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

    // Fills the record from one record object of an answer.
    void ParseJson(const QJsonObject &object);
};

using ChannelPtr = std::shared_ptr<Channel>;
