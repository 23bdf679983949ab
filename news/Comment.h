#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <memory>

// One reader's comment on an item, keyed by the item's table type (3 activity, 7 news document,
// 8 newspaper article) and id. Fields are named like the portal's keys. Texts stay as the
// portal sent them: Content is HTML, and a JSON null is a null text, which pages test for.
class Comment
{
public:
    quint64 CommentId = 0;
    quint64 ParentId = 0;
    quint64 Rank = 0;
    quint64 TableId = 0;
    quint64 TableType = 0;
    QString Subject;
    QString Content;
    quint64 UserId = 0;
    QString UserName;
    QString GuestName;
    QString NickName;
    QDateTime CreateDate;
    quint64 AgreeCount = 0;
    quint64 DisagreeCount = 0;
    QString GuestEmail;
    quint64 State = 0;
    quint64 CommentType = 0;
    quint64 SiteId = 0;
    quint64 ChannelId = 0;
    QString SourceUrl;

    // Fills the record from one comment object of an answer.
    void ParseJson(const QJsonObject &object);
    // A whole single-record answer: returns its "result_code".
    int ParseJsonForOne(const QJsonObject &answer);
};

using CommentPtr = std::shared_ptr<Comment>;
