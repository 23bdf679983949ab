#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <memory>

// One hit of the site search. Id names a news document when ChannelType is 1 and a
// printed-newspaper article when it is 15; a hit with a DirectUrl opens that address instead.
// Fields are named like the search answer's keys.
class SearchResult
{
public:
    quint64 Id = 0;
    quint64 SiteId = 0;
    quint64 ChannelId = 0;
    quint64 ChannelType = 0;
    quint64 ParentId = 0;
    quint64 ColumnId = 0;
    QString Title; // may hold HTML
    QString MainTag;
    QString Tag;
    QString SubTitle;
    QString CiteTitle;
    QString ShortTitle;
    QString Intro;
    QDateTime CreateDate;
    QDateTime ShowDate;
    QDateTime PublishDate;
    QString UserName;
    QString Author;
    quint64 State = 0;
    quint64 Sort = 0;
    QString DirectUrl;
    QString Content;
    QString SiteUrl;
    QString Source;

    // Fills the record from one hit of an answer.
    void ParseJson(const QJsonObject &object);
    // A whole single-record answer: returns its "result_code".
    int ParseJsonForOne(const QJsonObject &answer);
};

using SearchResultPtr = std::shared_ptr<SearchResult>;
