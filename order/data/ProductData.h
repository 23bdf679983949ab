#pragma once

#include "BaseData.h"
#include "Channel.h"
#include "Product.h"
#include "ProductDataDelegate.h"

#include <QString>

// Products of the shop catalogue (module "product"): a channel's products, the recommended and
// discounted ones, a search in a channel, and one product. Answers are kept in the folder
// "product", whatever their result code; nothing here writes to the portal, so nothing empties it.
//
// The lists send nothing and answer nothing when an input is missing; the single product says
// so with -3. A stored answer is used only when useCache is set, and then reaches the delegate
// before the call returns.
class ProductData : public LoaderOf<ProductDataDelegate>
{
public:
    ProductData() : LoaderOf(CacheFolder) {}

    // A plain GET without the device fields. A page size below 1 is 20, a page index below 1 is 1.
    // The order text goes into the address and the cache name as it stands.
    // Nothing without a site address, a channel or a channel id.
    void GetListOfChannel(const SitePtr &site, const ChannelPtr &channel, qint64 pageIndex, qint64 pageSize,
                          const QString &order, bool useCache);
    // A top count below 1 is 4. One stored answer per site and level, whatever the top count.
    // Nothing without a site address.
    void GetListOfRecLevel(const SitePtr &site, qint64 topCount, qint64 recLevel, bool useCache);
    // A top count below 1 is 4. One stored answer per channel, on every site.
    // Nothing without a site address, a channel or a channel id.
    void GetListOfDiscount(const SitePtr &site, const ChannelPtr &channel, qint64 topCount, bool useCache);
    // Always the first page; a top count below 1 asks for 100. The key is percent-escaped for the
    // address and the cache name, and handed back to the delegate as given.
    // Nothing without a site address, a channel or a channel id.
    void GetListOfSearch(const SitePtr &site, const ChannelPtr &channel, qint64 topCount, const QString &searchKey,
                         const QString &order, bool useCache);
    // -3, sending nothing, without a site address or with an id below 1; otherwise 0.
    int GetOne(const SitePtr &site, qint64 productId, bool useCache);

    static const char *const CacheFolder; // "product"
};

using ProductDataPtr = std::shared_ptr<ProductData>;
