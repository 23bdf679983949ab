#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <memory>

// One issue of the printed newspaper. Fields are named like the portal's keys.
class Newspaper
{
public:
    quint64 NewspaperId = 0;
    quint64 ChannelId = 0;
    QString NewspaperTitle;
    QDateTime PublishDate;
    QDateTime CreateDate;

    // Fills the record from one record object of an answer.
    void ParseJson(const QJsonObject &object);
    // A whole single-record answer: returns its "result_code".
    int ParseJsonForOne(const QJsonObject &answer);
};

using NewspaperPtr = std::shared_ptr<Newspaper>;
