#pragma once

#include "ClientApp.h"
#include "Site.h"
#include "WeakRef.h"

#include <memory>

class ClientAppDataDelegate : public Referable
{
public:
    virtual void ReturnClientAppOfGetOne(qint64 resultCode, const SitePtr &site, const ClientAppPtr &clientApp)
    {
        Q_UNUSED(resultCode);
        Q_UNUSED(site);
        Q_UNUSED(clientApp);
    }
};

// The version check: asks the portal for the current client version of the site. It stands
// alone (no device fields, no cache) and lives until its answer has been handed on.
class ClientAppData : public std::enable_shared_from_this<ClientAppData>
{
public:
    WeakRef<ClientAppDataDelegate> delegate;

    // -6 when the site or its address is missing (nothing sent), else 0.
    int GetNewOne(const SitePtr &site);
};
