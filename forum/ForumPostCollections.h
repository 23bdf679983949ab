#pragma once

#include "ForumPost.h"

#include <QJsonObject>
#include <QList>
#include <memory>

// A list answer of forum posts; posts with id 0 are dropped.
class ForumPostCollections
{
public:
    QList<ForumPostPtr> ArrayList;

    int ParseJson(const QJsonObject &answer);
};

using ForumPostCollectionsPtr = std::shared_ptr<ForumPostCollections>;
