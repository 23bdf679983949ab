#pragma once

#include "ActivityUser.h"

#include <QJsonObject>
#include <QList>
#include <memory>

// Sign-ups of a list answer, in answer order; records whose ActivityUserId is 0 are dropped.
class ActivityUserCollections
{
public:
    QList<ActivityUserPtr> ArrayList;

    // Fills the list from a whole list answer and returns its "result_code".
    int ParseJson(const QJsonObject &answer);
};

using ActivityUserCollectionsPtr = std::shared_ptr<ActivityUserCollections>;
