#pragma once

#include "UserInfo.h"

#include <QJsonObject>
#include <QList>
#include <memory>

// A list of user records. The portal sends no user lists, so its parse reads nothing.
class UserCollections
{
public:
    QList<UserInfoPtr> ArrayList;

    // Returns 0 at once; reads and fills nothing.
    int ParseJson(const QJsonObject &answer);
};

using UserCollectionsPtr = std::shared_ptr<UserCollections>;
