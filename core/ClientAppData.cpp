#include "ClientAppData.h"

#include "PortalRequest.h"

int ClientAppData::GetNewOne(const SitePtr &site)
{
    if (!site || site->SiteUrl.isEmpty())
        return -6;
    PortalRequest request;
    request.address = site->SiteUrl + QStringLiteral("/default.php?client=iphone&mod=client_app&f=start_check")
                      + QStringLiteral("&site_id=%1").arg(site->SiteId) + QStringLiteral("&client_app_type=%1").arg(1);
    // The request keeps the loader; the page that started it need not.
    std::shared_ptr<ClientAppData> self = weak_from_this().lock();
    request.send([self, fallback = delegate, site](const QJsonObject &answer) {
        auto record = std::make_shared<ClientApp>();
        const int code = record->ParseJsonForOne(answer);
        ClientAppDataDelegate *d = self ? self->delegate.get() : fallback.get();
        if (d)
            d->ReturnClientAppOfGetOne(code, site, record);
    });
    return 0;
}
