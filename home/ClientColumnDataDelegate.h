#pragma once

#include "ClientColumnCollections.h"
#include "Site.h"
#include "WeakRef.h"

// The answer of the home-columns loader, with the tag and site the caller passed.
class ClientColumnDataDelegate : public Referable
{
public:
    virtual void ReturnClientColumnCollectionsOfSite(const ClientColumnCollectionsPtr & /*clientColumnCollections*/,
                                                     qint64 /*tag*/, const SitePtr & /*site*/)
    {
    }
};
