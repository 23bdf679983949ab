#pragma once

#include "Decimal.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <memory>
#include <optional>

// One line of the cart. Fields are named like the portal's keys, in declared order; IsSelect is
// the line's local selection mark, never read from the portal.
class UserCar
{
public:
    quint64 UserCarId = 0;
    quint64 UserId = 0;
    quint64 ProductId = 0;
    quint64 ProductPriceId = 0;
    quint64 ActivityProductId = 0;
    quint64 BuyCount = 0;
    QDateTime CreateDate;
    QString ProductName;
    std::optional<Decimal> ProductPriceValue;
    QString ProductUnit;
    QString ProductPriceIntro;
    std::optional<Decimal> SalePrice;
    std::optional<Decimal> BuyPrice;
    QString UploadFilePath;
    QString UploadFileMobilePath;
    QString UploadFilePadPath;
    bool IsSelect = false;

    // Every parse clears IsSelect: a line read from the portal starts unselected.
    void ParseJson(const QJsonObject &object);
    int ParseJsonForOne(const QJsonObject &answer);
};

using UserCarPtr = std::shared_ptr<UserCar>;
