/*
 * Holds one forum topic as the portal sends it, in public fields that the parse methods fill. Rows
 * and pages share it through ForumTopicPtr. Before any parse, numbers are 0, texts empty and times
 * null.
 */
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <memory>

// A forum topic. Fields are named like the portal's keys, in declared order.
class ForumTopic
{
public:
    // An id of 0 is what ForumTopicCollections uses to drop a topic from a list.
    quint64 ForumTopicId = 0;
    QString ForumTopicTitle;
    quint64 ForumTopicClass = 0;
    quint64 ForumTopicTypeId = 0;
    QString ForumTopicTypeName;
    quint64 ForumTopicAudit = 0;
    quint64 ForumTopicAccess = 0;
    quint64 ForumId = 0;
    quint64 SiteId = 0;
    QDateTime PostTime;
    quint64 UserId = 0;
    QString UserName;
    quint64 LastForumPostId = 0;
    quint64 LastForumPostUserId = 0;
    QString LastForumPostUserName;
    QDateTime LastPostTime;
    quint64 ForumTopicMood = 0;
    quint64 ForumTopicAttach = 0;
    QString ForumTopicTag;
    quint64 TitleBold = 0;
    quint64 TitleColor = 0;
    quint64 TitleBgImage = 0;
    QDateTime TopBeginTime;
    QDateTime TopEndTime;
    quint64 HitCount = 0;
    quint64 ReplyCount = 0;
    quint64 Score = 0;
    quint64 Sort = 0;
    quint64 State = 0;
    quint64 IsLight = 0;
    QDateTime LightEndTime;
    quint64 RecLevel = 0;
    quint64 AddMoney = 0;
    quint64 AddScore = 0;
    quint64 AddCharm = 0;
    quint64 AddExp = 0;
    quint64 AvatarUploadFileId = 0;
    // The row's avatar is loaded from the site address followed by this path; an empty path shows
    // the built-in user_av picture instead.
    QString AvatarUploadFilePath;
    QString AvatarUploadFileMobilePath;
    QString AvatarUploadFilePadPath;
    // Each non-empty path among the three is one picture in the list row, placed after the site
    // address.
    QString ContentUploadFilePath1;
    QString ContentUploadFilePath2;
    QString ContentUploadFilePath3;

    void ParseJson(const QJsonObject &object);
    int ParseJsonForOne(const QJsonObject &answer);
};

using ForumTopicPtr = std::shared_ptr<ForumTopic>;
