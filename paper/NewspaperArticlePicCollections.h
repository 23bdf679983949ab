#pragma once

#include "NewspaperArticlePic.h"

#include <QJsonObject>
#include <QList>
#include <memory>

// The pictures of an article, in answer order; records without an id are dropped.
class NewspaperArticlePicCollections
{
public:
    QList<NewspaperArticlePicPtr> ArrayList;

    // Fills the list from a whole list answer and returns its "result_code".
    int ParseJson(const QJsonObject &answer);
    // The first picture of `newspaperArticlePicCollections` (not of this list) with that id, or
    // nothing.
    static NewspaperArticlePicPtr getNewspaperArticlePicByNewspaperArticlePicId(
        qint64 newspaperArticlePicId,
        const std::shared_ptr<NewspaperArticlePicCollections> &newspaperArticlePicCollections);
};

using NewspaperArticlePicCollectionsPtr = std::shared_ptr<NewspaperArticlePicCollections>;
