#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <memory>

// One shipment of an order: the carrier, the courier and the receiver. Fields are named like the
// portal's keys, in declared order. SendTime is a date here (the order's own is a text).
class UserOrderSend
{
public:
    quint64 UserOrderSendId = 0;
    quint64 UserOrderId = 0;
    QString AcceptPersonName;
    QString AcceptAddress;
    QString AcceptTel;
    QString AcceptTime;
    QString SendCompany;
    QString SendPersonName;
    QString SendPersonMobile;
    QString Remark;
    QDateTime CreateDate;
    QDateTime SendTime;

    void ParseJson(const QJsonObject &object);
    int ParseJsonForOne(const QJsonObject &answer);
};

using UserOrderSendPtr = std::shared_ptr<UserOrderSend>;
