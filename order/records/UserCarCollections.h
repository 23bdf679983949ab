#pragma once

#include "UserCar.h"

#include <QJsonObject>
#include <QList>
#include <memory>

// A cart: a list answer of cart lines (lines with id 0 are dropped), or the application's own
// cart, which starts empty.
class UserCarCollections
{
public:
    QList<UserCarPtr> ArrayList;

    int ParseJson(const QJsonObject &answer);
};

using UserCarCollectionsPtr = std::shared_ptr<UserCarCollections>;
