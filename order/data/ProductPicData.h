#pragma once

#include "BaseData.h"
#include "Product.h"
#include "ProductPicDataDelegate.h"

// The pictures of a product (module "product_pic"), kept in the folder "product_pic" whatever their result code.
class ProductPicData : public LoaderOf<ProductPicDataDelegate>
{
public:
    ProductPicData() : LoaderOf(CacheFolder) {}

    // Sends nothing and answers nothing without a site address, a product or a product id. A
    // stored answer is used only when useCache is set, and then reaches the delegate before the
    // call returns.
    void GetListByProduct(const SitePtr &site, const ProductPtr &product, bool useCache);

    static const char *const CacheFolder; // "product_pic"
};

using ProductPicDataPtr = std::shared_ptr<ProductPicData>;
