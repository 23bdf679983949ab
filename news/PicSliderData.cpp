#include "PicSliderData.h"

#include "FileCache.h"

const char *const PicSliderData::CacheFolder = "pic_slider";

void PicSliderData::GetList(const SitePtr &site, const ChannelPtr &channel, qint64 topCount, qint64 tag,
                            qint64 loadMode, bool useCache)
{
    if (!HasSiteUrl(site) || !channel || channel->ChannelId == 0)
        return;
    if (topCount < 1)
        topCount = 5;
    PortalRequest request;
    request.address = site->SiteUrl + QStringLiteral("/default.php?client=iphone&mod=pic_slider&f=list")
                      + QStringLiteral("&channel_id=") + QString::number(channel->ChannelId)
                      + QStringLiteral("&top=") + QString::number(topCount);
    request.form = DeviceForm();
    const QString folder = QLatin1String(CacheFolder);
    const QString cacheName = QStringLiteral("pic_slider_list_") + QString::number(channel->ChannelId);

    auto deliver = [this, channel, tag, loadMode](const QJsonObject &answer) {
        auto list = std::make_shared<PicSliderCollections>();
        list->ParseJson(answer);
        if (auto *d = delegate.get())
            d->ReturnPicSliderCollections(list, channel, tag, loadMode);
    };
    // An empty body is no answer at all: nothing to show and nothing worth keeping.
    request.emptyAnswerIsNone = true;
    request.onFailure = [weak = weak_from_this(), channel, tag, loadMode] {
        const auto self = std::static_pointer_cast<PicSliderData>(weak.lock());
        if (!self)
            return;
        if (auto *d = self->delegate.get())
            d->PicSliderRequestFailed(channel, tag, loadMode);
    };
    Read(request, folder, cacheName, useCache, deliver);
}

void PicSliderData::RemoveCacheDir()
{
    FileCache::RemoveDir(QLatin1String(CacheFolder));
}
