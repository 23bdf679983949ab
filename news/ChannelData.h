#pragma once

#include "BaseData.h"
#include "Channel.h"
#include "ChannelDataDelegate.h"

// Channels from the portal (module "channel"): a channel's children and all of a site's
// channels, cached in the folder "channel". An answer with an empty body is neither answered
// nor stored (the delegate hears RequestFailed); "{}" is an empty list, answered and stored.
class ChannelData : public LoaderOf<ChannelDataDelegate>
{
public:
    ChannelData() : LoaderOf(CacheFolder) {}

    // Form POST with the device fields; no site id. Sends nothing without a site address or a
    // parent id. A top below 1 is 30.
    void GetAllListByParentId(const SitePtr &site, const ChannelPtr &parentChannel, qint64 topCount, bool useCache);
    // Plain GET without device fields. Sends nothing without a site address. A top below 1 is 50.
    void GetAllListBySiteId(const SitePtr &site, qint64 topCount, bool useCache);

    static const char *const CacheFolder; // "channel"
};
