#pragma once

#include "PortalDataDelegate.h"
#include "Product.h"
#include "ProductPicCollections.h"

// Answer of the product-picture loader: the list, without its result code, and the very
// product it was asked for.
class ProductPicDataDelegate : public virtual PortalDataDelegate
{
public:
    virtual void ReturnProductPicCollectionsOfProduct(const ProductPicCollectionsPtr & /*productPicCollections*/,
                                                      const ProductPtr & /*product*/)
    {
    }
};
