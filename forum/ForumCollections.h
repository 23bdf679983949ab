#pragma once

#include "Forum.h"

#include <QJsonObject>
#include <QList>
#include <memory>

// A list answer of forum boards; boards with id 0 are dropped.
class ForumCollections
{
public:
    QList<ForumPtr> ArrayList;

    int ParseJson(const QJsonObject &answer);
};

using ForumCollectionsPtr = std::shared_ptr<ForumCollections>;
