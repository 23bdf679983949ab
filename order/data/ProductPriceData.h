#pragma once

#include "BaseData.h"
#include "Product.h"
#include "ProductPriceDataDelegate.h"

// The price options of a product (module "product_price"), kept in the folder "product_price" whatever their result code.
class ProductPriceData : public LoaderOf<ProductPriceDataDelegate>
{
public:
    ProductPriceData() : LoaderOf(CacheFolder) {}

    // Sends nothing and answers nothing without a site address, a product or a product id. A
    // stored answer is used only when useCache is set, and then reaches the delegate before the
    // call returns.
    void GetListOfProduct(const SitePtr &site, const ProductPtr &product, bool useCache);

    static const char *const CacheFolder; // "product_price"
};

using ProductPriceDataPtr = std::shared_ptr<ProductPriceData>;
