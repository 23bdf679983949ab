#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <memory>

// A forum board. Fields are named like the portal's keys, in declared order. Boards come only
// in lists, so there is no single-record parse.
class Forum
{
public:
    quint64 ForumId = 0;
    quint64 SiteId = 0;
    QString ForumName;
    quint64 ForumType = 0;
    quint64 ForumAccess = 0;
    quint64 ForumGuestAccess = 0;
    quint64 ForumMode = 0;
    quint64 ForumAuditType = 0;
    quint64 ForumPic1UploadFileId = 0;
    quint64 ForumPic2UploadFileId = 0;
    QString ForumInfo;
    QString ForumRule;
    quint64 ForumRank = 0;
    QString ForumAdContent;
    quint64 ParentId = 0;
    quint64 Sort = 0;
    quint64 LastForumTopicId = 0;
    QString LastForumTopicTitle;
    QString LastUserName;
    quint64 LastUserId = 0;
    QDateTime LastPostTime;
    QString LastPostInfo;
    quint64 ShowLastPostInfo = 0;
    quint64 NewCount = 0;
    quint64 TopicCount = 0;
    quint64 PostCount = 0;
    quint64 ShowOnlineUser = 0;
    quint64 AutoOpTopic = 0;
    quint64 AutoAddTopicTitlePre = 0;
    quint64 CloseUpload = 0;
    quint64 State = 0;
    quint64 IsOperate = 0;

    void ParseJson(const QJsonObject &object);
};

using ForumPtr = std::shared_ptr<Forum>;
