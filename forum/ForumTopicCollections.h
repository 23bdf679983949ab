#pragma once

#include "ForumTopic.h"

#include <QJsonObject>
#include <QList>
#include <memory>

// A list answer of forum topics; topics with id 0 are dropped.
class ForumTopicCollections
{
public:
    QList<ForumTopicPtr> ArrayList;

    int ParseJson(const QJsonObject &answer);
};

using ForumTopicCollectionsPtr = std::shared_ptr<ForumTopicCollections>;
