#pragma once

#include <QJsonObject>
#include <QString>
#include <memory>

// One of the user's favourites: an item named by TableType (1 product, 2 news document,
// 3 activity, 4 forum topic, 6 newspaper article) and TableId, with the portal's title, link,
// tag and picture.
class UserFavorite
{
public:
    quint64 UserFavoriteId = 0;
    quint64 UserId = 0;
    quint64 TableId = 0;
    quint64 TableType = 0;
    quint64 SiteId = 0;
    QString UserFavoriteTitle;
    QString UserFavoriteUrl;
    quint64 UserFavoriteUploadFileId = 0;
    QString UserFavoriteTag;
    QString UserFavoriteUploadFileMobilePath; // relative to the site address

    // Fills the record from one record object of an answer.
    void ParseJson(const QJsonObject &object);
    // A whole single-record answer: returns its "result_code".
    int ParseJsonForOne(const QJsonObject &answer);
};

using UserFavoritePtr = std::shared_ptr<UserFavorite>;
