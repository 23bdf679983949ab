#pragma once

#include "Newspaper.h"

#include <QJsonObject>
#include <QList>
#include <memory>

// A list of issues, in answer order; records without an id are dropped.
class NewspaperCollections
{
public:
    QList<NewspaperPtr> ArrayList;

    // Fills the list from a whole list answer and returns its "result_code".
    int ParseJson(const QJsonObject &answer);
};

using NewspaperCollectionsPtr = std::shared_ptr<NewspaperCollections>;
