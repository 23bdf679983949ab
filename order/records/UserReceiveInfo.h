#pragma once

#include <QJsonObject>
#include <QString>
#include <memory>

// One delivery address of the user. Fields are named like the portal's keys, in declared order.
class UserReceiveInfo
{
public:
    quint64 UserReceiveInfoId = 0;
    quint64 UserId = 0;
    QString ReceivePersonName;
    QString Address;
    QString Email;
    QString HomeTel;
    QString Mobile;
    QString Building;
    QString BestSendTime;
    QString City;
    QString District;
    quint64 IsDefault = 0;

    void ParseJson(const QJsonObject &object);
    int ParseJsonForOne(const QJsonObject &answer);
};

using UserReceiveInfoPtr = std::shared_ptr<UserReceiveInfo>;
