#pragma once

#include "Product.h"

#include <QJsonObject>
#include <QList>
#include <memory>

// A list answer of products; products with id 0 are dropped.
class ProductCollections
{
public:
    QList<ProductPtr> ArrayList;

    int ParseJson(const QJsonObject &answer);
};

using ProductCollectionsPtr = std::shared_ptr<ProductCollections>;
