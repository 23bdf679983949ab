/*
 * A plain record of one news document as the portal sends it. Ids, flags and counts start at zero,
 * and texts and dates start empty. It is filled through the key table in DocumentNews.cpp and
 * shared as DocumentNewsPtr.
 */
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <memory>

// One news document. Fields are named like the portal's keys, in declared order; every one but
// DocumentNewsTitleBold is filled from an answer. Picture paths are relative to the site address.
class DocumentNews
{
public:
    // Also the member pointer DocumentNewsCollections passes to RecordParse::fillList. GetOne
    // refuses a document id below 1.
    quint64 DocumentNewsId = 0;
    quint64 ChannelId = 0;
    QString DocumentNewsTitle;
    QString DocumentNewsShortTitle;
    QString DocumentNewsSubTitle;
    QString DocumentNewsCiteTitle;
    quint64 State = 0;
    quint64 Sort = 0;
    QDateTime PublishDate;
    QDateTime CreateDate;
    quint64 ManageUserId = 0;
    QString ManageUserName;
    quint64 UserId = 0;
    QString UserName;
    QString DocumentNewsTitleColor;
    QString DocumentNewsTitleBold;
    quint64 RecLevel = 0;
    quint64 Hit = 0;
    // Article HTML. DocumentNewsDetailGen strips its script and style elements and points its
    // "upload" image sources at the site before showing it.
    QString DocumentNewsContent;
    QString DocumentNewsIntro;
    QString Author;
    // DocumentNewsDetailGen's web mode opens this address with show_nav=0 added to its query.
    QString DirectUrl;
    // Text, unlike ShowFullDate, which is a QDateTime and is the one the detail page formats for
    // its date line.
    QString ShowDate;
    QDateTime ShowFullDate;
    QString SourceName;
    QString DocumentNewsMainTag;
    QString DocumentNewsTag;
    quint64 TitlePic1UploadFileId = 0;
    quint64 TitlePic2UploadFileId = 0;
    quint64 TitlePic3UploadFileId = 0;
    quint64 OpenComment = 0;
    QString ShowHour;
    QString ShowMinute;
    QString ShowSecond;
    quint64 IsHot = 0;
    quint64 CommentCount = 0;
    quint64 ShowMutiPicInClientList = 0;
    quint64 ClientIconType = 0;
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
    QString ChannelName;
    QString VideoUrl;
    // When not empty, the detail page's native mode builds a video player above the article.
    QString VideoCoverUrl;

    // Fills the record from one record object of an answer.
    void ParseJson(const QJsonObject &object);
    // A whole single-record answer: returns its "result_code".
    int ParseJsonForOne(const QJsonObject &answer);
};

using DocumentNewsPtr = std::shared_ptr<DocumentNews>;
