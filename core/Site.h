#pragma once

#include <QString>
#include <memory>

// The portal site that a request goes to. Pages build their own from the "config" property
// list; the application delegate keeps one for the login and registration pages.
class Site
{
public:
    quint64 SiteId = 0;
    QString SiteUrl;        // base address, no trailing slash
    QString SiteName;
    QString SiteSearchHost; // only the search result page sets it

    // A site read from the "config" property list: SiteId, SiteName and SiteUrl, and the
    // search host when asked for.
    static std::shared_ptr<Site> fromConfig(bool withSearchHost = false);
};

using SitePtr = std::shared_ptr<Site>;
