#pragma once

#include "PortalDataDelegate.h"
#include "Product.h"
#include "ProductPriceCollections.h"

// Answer of the price-option loader: the list, without its result code, and the very product
// it was asked for.
class ProductPriceDataDelegate : public virtual PortalDataDelegate
{
public:
    virtual void ReturnProductPriceCollectionsOfProduct(const ProductPriceCollectionsPtr & /*productPriceCollections*/,
                                                        const ProductPtr & /*product*/)
    {
    }
};
