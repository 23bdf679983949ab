/*
 * Lists a product's pictures through the shared ReadUnder path, described by a single ListUnder
 * entry.
 */
#include "ProductPicData.h"

#include "ProductPicCollections.h"

const char *const ProductPicData::CacheFolder = "product_pic";

namespace {
const ListUnder ListByProduct{"product_pic", "list_by_product", "product_id", ListUnder::Whole,
                              "GetListByProduct_{site_id}_{product_id}_"};
}

void ProductPicData::GetListByProduct(const SitePtr &site, const ProductPtr &product, bool useCache)
{
    // The product id is taken from the product through the member pointer, and the same product
    // pointer goes back with the answer.
    ReadUnder(ListByProduct, site, product, &Product::ProductId, 0, 0, useCache,
              ListTo(delegate, &ProductPicDataDelegate::ReturnProductPicCollectionsOfProduct, product));
}
