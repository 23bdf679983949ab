#pragma once

#include "Decimal.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <memory>
#include <optional>

// One price option of a product. Fields are named like the portal's keys, in declared order.
class ProductPrice
{
public:
    quint64 ProductPriceId = 0;
    quint64 ProductId = 0;
    std::optional<Decimal> ProductPriceValue;
    QString ProductPriceIntro;
    quint64 ProductCount = 0;
    QString ProductUnit;
    QString Remark;
    quint64 Sort = 0;
    quint64 State = 0;
    QDateTime CreateDate;

    void ParseJson(const QJsonObject &object);
};

using ProductPricePtr = std::shared_ptr<ProductPrice>;
