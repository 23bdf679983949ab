#pragma once

#include "ClientColumnCollections.h"
#include "PortalDataDelegate.h"
#include "Site.h"

// The answer of the home-columns loader, with the tag and site the caller passed.
class ClientColumnDataDelegate : public virtual PortalDataDelegate
{
public:
    virtual void ReturnClientColumnCollectionsOfSite(const ClientColumnCollectionsPtr & /*clientColumnCollections*/,
                                                     qint64 /*tag*/, const SitePtr & /*site*/)
    {
    }
};
