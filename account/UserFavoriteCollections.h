#pragma once

#include "UserFavorite.h"

#include <QJsonObject>
#include <QList>
#include <memory>

// A list of the user's favourites in answer order.
class UserFavoriteCollections
{
public:
    QList<UserFavoritePtr> ArrayList;

    // Fills the list from a whole list answer and returns its "result_code".
    int ParseJson(const QJsonObject &answer);
};

using UserFavoriteCollectionsPtr = std::shared_ptr<UserFavoriteCollections>;
