#pragma once

#include "Channel.h"
#include "Product.h"
#include "ProductCollections.h"
#include "PortalDataDelegate.h"

#include <QString>

// Answers of the product loader. Lists come without their result code; the single product
// carries it. The channel lists hand back the very channel they were asked with; the discount
// list hands back only its channel id.
class ProductDataDelegate : public virtual PortalDataDelegate
{
public:
    virtual void ReturnProductCollectionsOfChannel(const ProductCollectionsPtr & /*productCollections*/,
                                                   const ChannelPtr & /*channel*/)
    {
    }
    virtual void ReturnProductCollectionsOfRecLevel(const ProductCollectionsPtr & /*productCollections*/,
                                                    qint64 /*recLevel*/)
    {
    }
    virtual void ReturnProductCollectionsOfDiscount(const ProductCollectionsPtr & /*productCollections*/,
                                                    qint64 /*channelId*/)
    {
    }
    virtual void ReturnProductOfGetOne(qint64 /*resultCode*/, const ProductPtr & /*product*/) {}
    // The search key comes back as it was asked, not escaped.
    virtual void ReturnProductCollectionsOfSearch(const ProductCollectionsPtr & /*productCollections*/,
                                                  const ChannelPtr & /*channel*/, const QString & /*searchKey*/)
    {
    }
};
