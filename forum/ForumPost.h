#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <memory>

// A forum post; a topic's own content is its first post (IsTopic 1), a reply has IsTopic 0.
// Fields are named like the portal's keys, in declared order. Posts come only in lists, so
// there is no single-record parse.
class ForumPost
{
public:
    quint64 ForumPostId = 0;
    quint64 SiteId = 0;
    quint64 ForumId = 0;
    quint64 ForumTopicId = 0;
    quint64 IsTopic = 0;
    quint64 UserId = 0;
    QString UserName;
    QString ForumPostTitle;
    QString ForumPostContent; // portal HTML
    QDateTime PostTime;
    quint64 ForumTopicClass = 0;
    quint64 ForumTopicAudit = 0;
    quint64 ForumTopicAccess = 0;
    quint64 AccessLimitNumber = 0;
    QString AccessLimitContent;
    quint64 ShowSign = 0;
    QString PostIp;
    quint64 IsOneSale = 0;
    quint64 Sort = 0;
    quint64 State = 0;
    quint64 AddMoney = 0;
    quint64 AddScore = 0;
    quint64 AddCharm = 0;
    quint64 AddExp = 0;
    QString UploadFiles;
    QString AvatarUploadFilePath;
    QString AvatarUploadFileMobilePath;
    QString AvatarUploadFilePadPath;
    // No key of the portal fills it.
    quint64 ShowBoughtUser = 0;

    void ParseJson(const QJsonObject &object);
};

using ForumPostPtr = std::shared_ptr<ForumPost>;
