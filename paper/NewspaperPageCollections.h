#pragma once

#include "NewspaperPage.h"

#include <QJsonObject>
#include <QList>
#include <memory>

// The pages of an issue, in answer order; records without an id are dropped.
class NewspaperPageCollections
{
public:
    QList<NewspaperPagePtr> ArrayList;

    // Fills the list from a whole list answer and returns its "result_code".
    int ParseJson(const QJsonObject &answer);
};

using NewspaperPageCollectionsPtr = std::shared_ptr<NewspaperPageCollections>;
