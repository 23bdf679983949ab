#include "ClientColumnData.h"

#include "FileCache.h"

const char *const ClientColumnData::CacheFolder = "client_column";

QString ClientColumnData::CacheName(quint64 siteId)
{
    return QStringLiteral("GetListOfSite_") + QString::number(siteId) + QLatin1Char('_');
}

void ClientColumnData::GetListOfSite(const SitePtr &site, qint64 tag, bool useCache)
{
    auto list = std::make_shared<ClientColumnCollections>();
    if (!HasSiteUrl(site) || site->SiteId == 0)
        return;
    PortalRequest request;
    request.address = site->SiteUrl + QStringLiteral("/default.php?client=iphone&mod=client_column&f=list_of_site")
                      + QStringLiteral("&site_id=") + QString::number(site->SiteId);
    request.form = DeviceForm();

    auto deliver = [this, list, tag, site](const QJsonObject &answer) {
        // The result code is not looked at: whatever the portal sent is the list.
        list->ParseJson(answer);
        if (auto *d = delegate.get())
            d->ReturnClientColumnCollectionsOfSite(list, tag, site);
    };
    Read(request, QLatin1String(CacheFolder), CacheName(site->SiteId), useCache, deliver);
}

void ClientColumnData::RemoveCacheDir()
{
    FileCache::RemoveDir(QLatin1String(CacheFolder));
}
