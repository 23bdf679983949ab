#include "ChannelData.h"

#include "FileCache.h"

const char *const ChannelData::CacheFolder = "channel";

void ChannelData::ReadList(const PortalRequest &request, const QString &cacheName, bool useCache,
                           std::function<void(const ChannelCollectionsPtr &)> answer)
{
    auto deliver = [answer](const QJsonObject &stored) {
        auto list = std::make_shared<ChannelCollections>();
        list->ParseJson(stored);
        answer(list);
    };
    // An empty body is no answer at all: nothing to show and nothing worth keeping.
    PortalRequest read = request;
    read.emptyAnswerIsNone = true;
    Read(read, QLatin1String(CacheFolder), cacheName, useCache, deliver);
}

void ChannelData::GetAllListByParentId(const SitePtr &site, const ChannelPtr &parentChannel, qint64 topCount,
                                       bool useCache)
{
    if (!HasSiteUrl(site) || !parentChannel || parentChannel->ChannelId == 0)
        return;
    if (topCount < 1)
        topCount = 30;
    PortalRequest request;
    request.address = site->SiteUrl
                      + QStringLiteral("/default.php?client=iphone&mod=channel&f=all_child_list_by_parent_id")
                      + QStringLiteral("&parent_id=") + QString::number(parentChannel->ChannelId)
                      + QStringLiteral("&top=") + QString::number(topCount);
    request.form = DeviceForm();
    const QString cacheName = QStringLiteral("all_channel_list_by_parent_id_")
                              + QString::number(parentChannel->ChannelId) + QLatin1Char('_')
                              + QString::number(topCount);
    ReadList(request, cacheName, useCache, [this](const ChannelCollectionsPtr &list) {
        if (auto *d = delegate.get())
            d->ReturnChannelCollectionsOfGetAllListByParentId(list);
    });
}

void ChannelData::GetAllListBySiteId(const SitePtr &site, qint64 topCount, bool useCache)
{
    if (!HasSiteUrl(site))
        return;
    if (topCount < 1)
        topCount = 50;
    PortalRequest request;
    request.kind = PortalRequest::Kind::Get;
    request.address = site->SiteUrl + QStringLiteral("/default.php?client=iphone&mod=channel&f=list_by_site_id")
                      + QStringLiteral("&top=") + QString::number(topCount) + QStringLiteral("&site_id=")
                      + QString::number(site->SiteId);
    const QString cacheName = QStringLiteral("list_by_site_id_") + QString::number(site->SiteId)
                              + QStringLiteral("_top_") + QString::number(topCount);
    ReadList(request, cacheName, useCache, [this, site](const ChannelCollectionsPtr &list) {
        if (auto *d = delegate.get())
            d->ReturnChannelCollectionsBySiteId(list, site);
    });
}

void ChannelData::RemoveCacheDir()
{
    FileCache::RemoveDir(QLatin1String(CacheFolder));
}
