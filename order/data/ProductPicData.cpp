#include "ProductPicData.h"

#include "ProductPicCollections.h"

const char *const ProductPicData::CacheFolder = "product_pic";

void ProductPicData::GetListByProduct(const SitePtr &site, const ProductPtr &product, bool useCache)
{
    if (!HasSiteUrl(site) || !product || product->ProductId == 0)
        return;
    const auto call = PortalCall(site, "product_pic", "list_by_product")
                          .query("site_id", site->SiteId)
                          .query("product_id", product->ProductId)
                          .withDeviceFields()
                          .cachedAs("GetListByProduct_{site_id}_{product_id}_");
    ReadList(call, useCache, ListTo(delegate, &ProductPicDataDelegate::ReturnProductPicCollectionsOfProduct, product));
}
