#pragma once

#include "ProductPrice.h"

#include <QJsonObject>
#include <QList>
#include <memory>

// A list answer of price options; options with id 0 are dropped.
class ProductPriceCollections
{
public:
    QList<ProductPricePtr> ArrayList;

    int ParseJson(const QJsonObject &answer);
};

using ProductPriceCollectionsPtr = std::shared_ptr<ProductPriceCollections>;
