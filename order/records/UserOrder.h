/*
 * Holds one order as read through the key table in UserOrder.cpp, one member per portal key.
 */
#pragma once

#include "Decimal.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <memory>
#include <optional>

// One order of the user. Fields are named like the portal's keys, in declared order.
class UserOrder
{
public:
    quint64 UserOrderId = 0;
    QString UserOrderName;
    QString UserOrderNumber;
    quint64 State = 0;
    QDateTime CreateDate;
    quint64 UserId = 0;
    // May hold no value; UserOrderCollections keeps an order only when this passes
    // RecordParse::isPositiveInSingle.
    std::optional<Decimal> AllPrice;
    std::optional<Decimal> SendPrice;
    quint64 UserReceiveInfoId = 0;
    QString SendTime;
    quint64 AutoSendMessage = 0;
    quint64 SiteId = 0;
    quint64 ProductCount = 0;
    QString BuyerRemark;
    QString SellerRemark;
    // The FirstProduct members describe one product of the order; a list keeps only orders where
    // this is non-zero.
    quint64 FirstProductId = 0;
    QString FirstProductName;
    quint64 FirstProductSaleCount = 0;
    std::optional<Decimal> FirstProductSalePrice;
    QString TitlePic1UploadFileMobilePath;

    void ParseJson(const QJsonObject &object);
    int ParseJsonForOne(const QJsonObject &answer);
};

using UserOrderPtr = std::shared_ptr<UserOrder>;
