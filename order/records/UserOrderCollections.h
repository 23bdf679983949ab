#pragma once

#include "UserOrder.h"

#include <QJsonObject>
#include <QList>
#include <memory>

// A list answer of the user's orders. Only orders with an id, a first product and a total above
// zero are kept.
class UserOrderCollections
{
public:
    QList<UserOrderPtr> ArrayList;

    int ParseJson(const QJsonObject &answer);
};

using UserOrderCollectionsPtr = std::shared_ptr<UserOrderCollections>;
