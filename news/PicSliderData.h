#pragma once

#include "BaseData.h"
#include "Channel.h"
#include "PicSliderDataDelegate.h"

// A channel's picture-slider items from the portal (module "pic_slider"), cached in the folder
// "pic_slider" under the channel alone. An answer with an empty body is neither answered nor
// stored (the delegate hears PicSliderRequestFailed and RequestFailed); "{}" is an empty list,
// answered and stored.
class PicSliderData : public LoaderOf<PicSliderDataDelegate>
{
public:
    PicSliderData() : LoaderOf(CacheFolder) {}

    // Form POST with the device fields; no site id. Sends nothing without a site address or a
    // channel id. A top below 1 is 5; the top is not part of the cache name.
    void GetList(const SitePtr &site, const ChannelPtr &channel, qint64 topCount, qint64 tag, qint64 loadMode,
                 bool useCache);

    static const char *const CacheFolder; // "pic_slider"
};
