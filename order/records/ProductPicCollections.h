#pragma once

#include "ProductPic.h"

#include <QJsonObject>
#include <QList>
#include <memory>

// A list answer of product pictures; pictures with id 0 are dropped.
class ProductPicCollections
{
public:
    QList<ProductPicPtr> ArrayList;

    int ParseJson(const QJsonObject &answer);
};

using ProductPicCollectionsPtr = std::shared_ptr<ProductPicCollections>;
