#pragma once

#include "UserOrderProduct.h"

#include <QJsonObject>
#include <QList>
#include <memory>

// A list answer of order lines; lines with id 0 are dropped, whatever their price.
class UserOrderProductCollections
{
public:
    QList<UserOrderProductPtr> ArrayList;

    int ParseJson(const QJsonObject &answer);
};

using UserOrderProductCollectionsPtr = std::shared_ptr<UserOrderProductCollections>;
