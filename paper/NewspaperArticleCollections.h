#pragma once

#include "NewspaperArticle.h"

#include <QJsonObject>
#include <QList>
#include <memory>

// Articles of a page or of a whole issue, in answer order; records without an id are dropped.
class NewspaperArticleCollections
{
public:
    QList<NewspaperArticlePtr> ArrayList;

    // Fills the list from a whole list answer and returns its "result_code".
    int ParseJson(const QJsonObject &answer);
};

using NewspaperArticleCollectionsPtr = std::shared_ptr<NewspaperArticleCollections>;
