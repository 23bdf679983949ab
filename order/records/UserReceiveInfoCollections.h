#pragma once

#include "UserReceiveInfo.h"

#include <QJsonObject>
#include <QList>
#include <memory>

// A list answer of delivery addresses; addresses with id 0 are dropped.
class UserReceiveInfoCollections
{
public:
    QList<UserReceiveInfoPtr> ArrayList;

    int ParseJson(const QJsonObject &answer);
};

using UserReceiveInfoCollectionsPtr = std::shared_ptr<UserReceiveInfoCollections>;
