#pragma once

#include "Decimal.h"

#include <QDateTime>
#include <QJsonObject>
#include <memory>
#include <optional>

// One newspaper purchase: the order that paid for an issue and an article. Fields are named like
// the portal's keys, in declared order.
class UserOrderNewspaper
{
public:
    quint64 UserOrderNewspaperId = 0;
    quint64 SiteId = 0;
    quint64 ChannelId = 0;
    quint64 UserOrderId = 0;
    quint64 NewspaperId = 0;
    quint64 NewspaperArticleId = 0;
    quint64 State = 0;
    QDateTime CreateDate;
    QDateTime BeginDate;
    QDateTime EndDate;
    quint64 UserId = 0;
    std::optional<Decimal> SalePrice;

    void ParseJson(const QJsonObject &object);
    int ParseJsonForOne(const QJsonObject &answer);
};

using UserOrderNewspaperPtr = std::shared_ptr<UserOrderNewspaper>;
