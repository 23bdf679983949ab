#pragma once

#include "UserOrderNewspaper.h"

#include <QJsonObject>
#include <QList>
#include <memory>

// A list answer of an order's newspaper purchases. Only purchases with an id, an order and a
// price above zero are kept.
class UserOrderNewspaperCollections
{
public:
    QList<UserOrderNewspaperPtr> ArrayList;

    int ParseJson(const QJsonObject &answer);
};

using UserOrderNewspaperCollectionsPtr = std::shared_ptr<UserOrderNewspaperCollections>;
