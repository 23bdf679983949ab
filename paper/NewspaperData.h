#pragma once

#include "BaseData.h"
#include "Channel.h"
#include "NewspaperDataDelegate.h"

// The issue of a date (module "newspaper"), cached in the folder "newspaper".
class NewspaperData : public LoaderOf<NewspaperDataDelegate>
{
public:
    NewspaperData() : LoaderOf(CacheFolder) {}

    // The issue of the channel published on `publishDate` ("yyyy-MM-dd"; empty: the portal's
    // latest). The site id goes both into the query and into the form. Sends nothing without a
    // site address.
    void GetNew(const SitePtr &site, const ChannelPtr &channel, const QString &publishDate, bool useCache);

    static const char *const CacheFolder; // "newspaper"
};
