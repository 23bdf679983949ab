#include "DocumentNewsData.h"

#include "FileCache.h"

#include <QStringList>

const char *const DocumentNewsData::CacheFolder = "document_news";

namespace {
QString u(qint64 value)
{
    return QString::number(quint64(value));
}
}

QString DocumentNewsData::Address(const SitePtr &site, const char *function, quint64 siteId)
{
    return site->SiteUrl + QStringLiteral("/default.php?client=iphone&mod=document_news&f=")
           + QLatin1String(function) + QStringLiteral("&site_id=") + QString::number(siteId);
}

void DocumentNewsData::ReadList(const QString &address, const QString &cacheName, bool useCache,
                                std::function<void(const DocumentNewsCollectionsPtr &)> answer)
{
    PortalRequest request;
    request.address = address;
    request.form = DeviceForm();
    Read(request, QLatin1String(CacheFolder), cacheName, useCache, [answer](const QJsonObject &stored) {
        auto list = std::make_shared<DocumentNewsCollections>();
        list->ParseJson(stored);
        answer(list);
    });
}

void DocumentNewsData::GetListOfSite(const SitePtr &site, const SitePtr &loadSite, qint32 showInClientIndex,
                                     qint64 pageIndex, qint64 pageSize, qint64 tag, qint64 loadMode, bool useCache)
{
    const quint64 loadSiteId = loadSite ? loadSite->SiteId : 0;
    if (!HasSiteUrl(site) || loadSiteId == 0)
        return;
    if (pageSize < 1)
        pageSize = 20;
    const QString address = Address(site, "list_of_site", loadSiteId) + QStringLiteral("&show_in_client_index=")
                            + QString::number(showInClientIndex) + QStringLiteral("&p=") + u(pageIndex)
                            + QStringLiteral("&ps=") + u(pageSize);
    const QString cacheName = QStringLiteral("GetListOfSite_") + QString::number(loadSiteId) + QLatin1Char('_')
                              + u(showInClientIndex) + QLatin1Char('_') + u(pageIndex) + QLatin1Char('_')
                              + u(pageSize);
    ReadList(address, cacheName, useCache, [this, tag, loadMode, loadSite](const DocumentNewsCollectionsPtr &list) {
        if (auto *d = delegate.get())
            d->ReturnDocumentNewsCollectionsOfSite(list, tag, loadMode, loadSite);
    });
}

void DocumentNewsData::GetListOfChannel(const SitePtr &site, qint64 pageIndex, qint64 pageSize, qint64 tag,
                                        qint64 loadMode, const ChannelPtr &channel, bool useCache)
{
    const quint64 channelId = channel ? channel->ChannelId : 0;
    if (!HasSiteUrl(site) || channelId == 0)
        return;
    if (pageSize < 1)
        pageSize = 20;
    const QString address = Address(site, "list_of_channel", site->SiteId) + QStringLiteral("&channel_id=")
                            + QString::number(channelId) + QStringLiteral("&p=") + u(pageIndex)
                            + QStringLiteral("&ps=") + u(pageSize);
    const QString cacheName = QStringLiteral("GetListOfChannel_") + QString::number(site->SiteId) + QLatin1Char('_')
                              + QString::number(channelId) + QLatin1Char('_') + u(pageIndex) + QLatin1Char('_')
                              + u(pageSize);
    ReadList(address, cacheName, useCache, [this, tag, loadMode, channel](const DocumentNewsCollectionsPtr &list) {
        if (auto *d = delegate.get())
            d->ReturnDocumentNewsCollectionsOfChannel(list, tag, loadMode, channel);
    });
}

void DocumentNewsData::GetListOfChannels(const SitePtr &site, qint64 pageIndex, qint64 pageSize, qint64 tag,
                                         qint64 loadMode, const ChannelCollectionsPtr &channelCollections,
                                         bool useCache)
{
    if (!HasSiteUrl(site) || !channelCollections || channelCollections->ArrayList.isEmpty())
        return;
    if (pageSize < 1)
        pageSize = 20;
    // Every channel of the list, in order, duplicates and zeros included.
    QStringList ids;
    for (const ChannelPtr &channel : channelCollections->ArrayList)
        ids.append(QString::number(channel ? channel->ChannelId : 0));
    const QString idList = ids.join(QLatin1Char(','));
    const QString address = Address(site, "list_of_channels", site->SiteId) + QStringLiteral("&channel_id=") + idList
                            + QStringLiteral("&p=") + u(pageIndex) + QStringLiteral("&ps=") + u(pageSize);
    const QString cacheName = QStringLiteral("GetListOfChannels_") + QString::number(site->SiteId) + QLatin1Char('_')
                              + idList + QLatin1Char('_') + u(pageIndex) + QLatin1Char('_') + u(pageSize);
    ReadList(address, cacheName, useCache,
             [this, tag, loadMode, channelCollections](const DocumentNewsCollectionsPtr &list) {
                 if (auto *d = delegate.get())
                     d->ReturnDocumentNewsCollectionsOfChannels(list, tag, loadMode, channelCollections);
             });
}

void DocumentNewsData::GetListOfRelative(const SitePtr &site, qint64 documentNewsId, qint64 top, qint64 tag,
                                         qint64 loadMode, bool useCache)
{
    if (!HasSiteUrl(site))
        return;
    const QString address = Address(site, "relative", site->SiteId) + QStringLiteral("&document_news_id=")
                            + u(documentNewsId) + QStringLiteral("&top=") + u(top);
    const QString cacheName = QStringLiteral("GetListOfRelative_") + QString::number(site->SiteId) + QLatin1Char('_')
                              + u(documentNewsId) + QLatin1Char('_') + u(top) + QLatin1Char('_');
    ReadList(address, cacheName, useCache,
             [this, tag, loadMode, documentNewsId](const DocumentNewsCollectionsPtr &list) {
                 if (auto *d = delegate.get())
                     d->ReturnDocumentNewsCollectionsOfRelative(list, tag, loadMode, documentNewsId);
             });
}

int DocumentNewsData::GetOne(const SitePtr &site, qint64 documentNewsId, bool useCache)
{
    if (!HasSiteUrl(site) || documentNewsId < 1)
        return -6;
    PortalRequest request;
    request.address = Address(site, "get_one", site->SiteId) + QStringLiteral("&document_news_id=") + u(documentNewsId);
    request.form = DeviceForm();
    const QString cacheName = QStringLiteral("GenOne") + u(documentNewsId);
    Read(request, QLatin1String(CacheFolder), cacheName, useCache, [this](const QJsonObject &answer) {
        auto document = std::make_shared<DocumentNews>();
        const int code = document->ParseJsonForOne(answer);
        if (auto *d = delegate.get())
            d->ReturnDocumentNewsOfGetOne(code, document);
    });
    return 0;
}

void DocumentNewsData::RemoveCacheDir()
{
    FileCache::RemoveDir(QLatin1String(CacheFolder));
}
