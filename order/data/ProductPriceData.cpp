/*
 * Lists a product's price options through ReadUnder, using a ListUnder entry shaped like the
 * picture loader's but for module "product_price".
 */
#include "ProductPriceData.h"

#include "ProductPriceCollections.h"

const char *const ProductPriceData::CacheFolder = "product_price";

namespace {
const ListUnder ListByProduct{"product_price", "list_by_product", "product_id", ListUnder::Whole,
                              "GetListByProduct_{site_id}_{product_id}_"};
}

void ProductPriceData::GetListOfProduct(const SitePtr &site, const ProductPtr &product, bool useCache)
{
    // ProductId is read from the product through the member pointer, and the product pointer
    // itself is handed back with the answer.
    ReadUnder(ListByProduct, site, product, &Product::ProductId, 0, 0, useCache,
              ListTo(delegate, &ProductPriceDataDelegate::ReturnProductPriceCollectionsOfProduct, product));
}
