#include "NewspaperData.h"

const char *const NewspaperData::CacheFolder = "newspaper";

void NewspaperData::GetNew(const SitePtr &site, const ChannelPtr &channel, const QString &publishDate, bool useCache)
{
    if (!HasSiteUrl(site))
        return;
    const quint64 channelId = channel ? channel->ChannelId : 0;
    const bool dated = !publishDate.isEmpty();
    PortalCall call = PortalCall(site, "newspaper", "new").query("site_id", site->SiteId).query("channel_id", channelId);
    if (dated)
        call.query("publish_date", publishDate);
    call.withDeviceFields()
        .form("SiteId", site->SiteId)
        .form("ChannelId", channelId)
        .cacheValue("date", dated ? publishDate + QLatin1Char('_') : QString(""))
        .cachedAs("GetNew_{site_id}_{channel_id}_{date}")
        // "No issue that day" is not kept: the issue may still come out, and a stored refusal
        // would be replayed on every opening that day.
        .keepOnly([](const QJsonObject &answer) { return PortalRequest::resultCode(answer) >= 1; });
    Read(call, useCache, [this, publishDate](const QJsonObject &answer) {
        auto newspaper = std::make_shared<Newspaper>();
        const int code = newspaper->ParseJsonForOne(answer);
        if (auto *d = delegate.get())
            d->ReturnNewResult(newspaper, code, publishDate);
    });
}
