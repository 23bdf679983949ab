#pragma once

#include "Activity.h"

#include <QJsonObject>
#include <QList>
#include <memory>

// Activities of a list answer, in answer order; records whose ActivityId is 0 are dropped.
class ActivityCollections
{
public:
    QList<ActivityPtr> ArrayList;

    // Fills the list from a whole list answer and returns its "result_code".
    int ParseJson(const QJsonObject &answer);
};

using ActivityCollectionsPtr = std::shared_ptr<ActivityCollections>;
