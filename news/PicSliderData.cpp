/*
 * Asks the portal for a channel's slider list, cached per channel id. It hands the parsed list or
 * a failure to the delegate, with the caller's channel, tag and load mode passed back unchanged.
 */
#include "PicSliderData.h"

const char *const PicSliderData::CacheFolder = "pic_slider";

void PicSliderData::GetList(const SitePtr &site, const ChannelPtr &channel, qint64 topCount, qint64 tag,
                            qint64 loadMode, bool useCache)
{
    // A site without an address, a null channel or a channel id of 0 returns at once, and the
    // delegate hears nothing.
    if (!HasSiteUrl(site) || !channel || channel->ChannelId == 0)
        return;
    const auto call = PortalCall(site, "pic_slider", "list")
                          .query("channel_id", channel->ChannelId)
                          .top(topCount, 5)
                          .withDeviceFields()
                          .emptyBodyIsNone()
                          .onFailure([this, channel, tag, loadMode] {
                              // The delegate is read when the failure arrives; if none is set
                              // then, the failure goes unreported.
                              if (auto *d = delegate.get())
                                  d->PicSliderRequestFailed(channel, tag, loadMode);
                          })
                          .cachedAs("pic_slider_list_{channel_id}");
    ReadList(call, useCache,
             ListTo(delegate, &PicSliderDataDelegate::ReturnPicSliderCollections, channel, tag, loadMode));
}
