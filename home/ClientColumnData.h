#pragma once

#include "BaseData.h"
#include "ClientColumnDataDelegate.h"

// A site's home columns from the portal (module "client_column"), cached in the folder
// "client_column" under the site id.
class ClientColumnData : public LoaderOf<ClientColumnDataDelegate>
{
public:
    ClientColumnData() : LoaderOf(CacheFolder) {}

    // Form POST with the device fields only. Sends nothing and answers nothing without a site,
    // a site address or a site id. With useCache and a stored answer, the delegate hears it
    // before this returns and nothing is sent.
    void GetListOfSite(const SitePtr &site, qint64 tag, bool useCache);

    static const char *const CacheFolder; // "client_column"
    // "GetListOfSite_<SiteId>_"
    static QString CacheName(quint64 siteId);
};
