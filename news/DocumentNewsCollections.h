#pragma once

#include "DocumentNews.h"

#include <QJsonObject>
#include <QList>
#include <memory>

// A list of news documents in answer order.
class DocumentNewsCollections
{
public:
    QList<DocumentNewsPtr> ArrayList;
    qint64 tag = 0; // the caller's own mark; loaders neither set nor read it

    // Fills the list from a whole list answer and returns its "result_code".
    int ParseJson(const QJsonObject &answer);
};

using DocumentNewsCollectionsPtr = std::shared_ptr<DocumentNewsCollections>;
