#pragma once

#include "Decimal.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <memory>
#include <optional>

// One line of an order: a product bought, its price and count. Fields are named like the
// portal's keys, in declared order; the ...Des texts are the portal's own companions of the
// numbers before them, kept as received.
class UserOrderProduct
{
public:
    quint64 UserOrderProductId = 0;
    quint64 UserOrderId = 0;
    quint64 SiteId = 0;
    quint64 ProductId = 0;
    QString ProductIdDes;
    quint64 ProductPriceId = 0;
    quint64 SaleCount = 0;
    QString SaleCountDes;
    std::optional<Decimal> ProductPrice;
    QString ProductPriceDes;
    std::optional<Decimal> SalePrice;
    QString SalePriceDes;
    std::optional<Decimal> Subtotal;
    QString SubtotalDes;
    QDateTime CreateDate;
    quint64 AutoSendMessage = 0;
    quint64 State = 0;
    QString ProductName;
    QString ProductTitlePic1UploadFileMobilePath;

    void ParseJson(const QJsonObject &object);
    int ParseJsonForOne(const QJsonObject &answer);
};

using UserOrderProductPtr = std::shared_ptr<UserOrderProduct>;
