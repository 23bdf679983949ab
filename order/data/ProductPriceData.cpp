#include "ProductPriceData.h"

#include "ProductPriceCollections.h"

const char *const ProductPriceData::CacheFolder = "product_price";

void ProductPriceData::GetListOfProduct(const SitePtr &site, const ProductPtr &product, bool useCache)
{
    if (!HasSiteUrl(site) || !product || product->ProductId == 0)
        return;
    const auto call = PortalCall(site, "product_price", "list_by_product")
                          .query("site_id", site->SiteId)
                          .query("product_id", product->ProductId)
                          .withDeviceFields()
                          .cachedAs("GetListByProduct_{site_id}_{product_id}_");
    ReadList(call, useCache,
             ListTo(delegate, &ProductPriceDataDelegate::ReturnProductPriceCollectionsOfProduct, product));
}
