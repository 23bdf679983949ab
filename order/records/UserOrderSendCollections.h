#pragma once

#include "UserOrderSend.h"

#include <QJsonObject>
#include <QList>
#include <memory>

// A list answer of shipments; shipments with id 0 are dropped.
class UserOrderSendCollections
{
public:
    QList<UserOrderSendPtr> ArrayList;

    int ParseJson(const QJsonObject &answer);
};

using UserOrderSendCollectionsPtr = std::shared_ptr<UserOrderSendCollections>;
