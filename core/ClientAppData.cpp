/*
 * Sends the portal's start_check request for a site and gives the parsed record to the delegate
 * when the answer arrives.
 */
#include "ClientAppData.h"

#include "PortalCall.h"

int ClientAppData::GetNewOne(const SitePtr &site)
{
    // Nothing is sent in this case.
    if (!site || site->SiteUrl.isEmpty())
        return -6;
    const PortalRequest request = PortalCall(site, "client_app", "start_check")
                                      .query("site_id", site->SiteId)
                                      .query("client_app_type", 1)
                                      .request();
    // The request keeps the loader; the page that started it need not.
    std::shared_ptr<ClientAppData> self = weak_from_this().lock();
    request.send([self, fallback = delegate, site](const QJsonObject &answer) {
        auto record = std::make_shared<ClientApp>();
        const int code = record->ParseJsonForOne(answer);
        ClientAppDataDelegate *d = self ? self->delegate.get() : fallback.get();
        if (d)
            d->ReturnClientAppOfGetOne(code, site, record);
    });
    // 0 means only that the request was sent; the delegate receives the real result code.
    return 0;
}
