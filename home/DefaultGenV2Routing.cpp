// Every way out of the home page: slider items, news rows, the channel menu, the top and
// bottom bars, and a waiting push.
#include "DefaultGenV2.h"

#include "AppDelegate.h"
#include "BaseGen.h"
#include "Button.h"
#include "CustomNavigationController.h"
#include "Device.h"
#include "Format.h"
#include "InnerWebView.h"
#include "Log.h"
#include "UserDefaults.h"

void DefaultGenV2::pushPage(Page *page, bool animated)
{
    if (!customNavigationController) {
        delete page;
        return;
    }
    customNavigationController->setNavigationBarHidden(true);
    customNavigationController->pushViewController(page, animated);
}

void DefaultGenV2::openInnerWebView(const QString &title, const QString &address)
{
    auto *page = new InnerWebView;
    page->webTitle = title;
    page->webUrl = address;
    pushPage(page, true);
}

void DefaultGenV2::pageNotAvailable(const QString &pageName)
{
    Log::write(QStringLiteral("%1 is not part of this build").arg(pageName));
}

PicSliderPtr DefaultGenV2::getPicSliderByPicSliderId(qint64 picSliderId,
                                                    const PicSliderCollectionsPtr &picSliderCollections)
{
    if (!picSliderCollections)
        return nullptr;
    for (const PicSliderPtr &item : picSliderCollections->ArrayList) {
        if (item && qint64(item->PicSliderId) == picSliderId)
            return item;
    }
    return nullptr;
}

void DefaultGenV2::picSliderClick(const PicSliderPtr &picSlider)
{
    if (!picSlider)
        return;
    switch (picSlider->TableType) {
    case 101:
        if (picSlider->TableId != 0)
            pageNotAvailable(QStringLiteral("DocumentNewsDetailGen"));
        break;
    case 103:
        if (picSlider->TableId != 0)
            pageNotAvailable(QStringLiteral("ActivityDetailGen"));
        break;
    case 0:
        if (!picSlider->DirectUrl.isEmpty()) {
            removeOpenAd();
            openInnerWebView(QString(), picSlider->DirectUrl);
        }
        break;
    default:
        break;
    }
}

void DefaultGenV2::btnClickOfPicSlider1(Button *sender)
{
    if (!sender || sender->tag() <= 0 || currentLoadMode < 1 || currentLoadMode > 3)
        return;
    picSliderClick(getPicSliderByPicSliderId(sender->tag(), sliderOfTag(currentLoadMode)));
}

void DefaultGenV2::tableViewDidSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    const qint64 tag = tableView->tag();
    if (tag >= 1 && tag <= 3) {
        const int index = indexPath.row - (currentColumnHasSlider() ? 1 : 0);
        if (index >= 0 && index < rowsOfTag(tag).size())
            pageNotAvailable(QStringLiteral("DocumentNewsDetailGen"));
        else
            Log::write(QStringLiteral("array list <= i"));
        return;
    }
    if (tag == ChannelTableTag) {
        if (indexPath.row >= 0 && indexPath.row < arrayLeftChannel.size()) {
            const ChannelPtr &channel = arrayLeftChannel.at(indexPath.row);
            if (AppDelegate *app = AppDelegate::shared())
                app->currentSelectedChannelOfDocumentNews = channel;
            if (tableViewOfLeftChannel)
                tableViewOfLeftChannel->reloadData();
            pageNotAvailable(channel->ChannelId == 100076 ? QStringLiteral("DocumentNewsCustomListGen")
                                                          : QStringLiteral("DocumentNewsListGen"));
        } else {
            Log::write(QStringLiteral("arrayLeftChannel <= indexPath.item"));
        }
    }
}

void DefaultGenV2::btnClickOfbuttonOfTopLeft(Button *sender)
{
    Q_UNUSED(sender);
    pageNotAvailable(QStringLiteral("NewspaperPageGen"));
}

void DefaultGenV2::btnClickOfbuttonOfTopRight(Button *sender)
{
    Q_UNUSED(sender);
    closeMenuIfOpen();
    pageNotAvailable(QStringLiteral("SearchInputGen"));
}

void DefaultGenV2::btnClickOfBot1(Button *sender)
{
    Q_UNUSED(sender);
    if (!customView)
        return;
    customView->openOrClose();
    if (tableViewOfLeftChannel)
        tableViewOfLeftChannel->raise();
    if (imageleft1)
        imageleft1->raise();
}

void DefaultGenV2::btnClickOfBot2(Button *sender)
{
    Q_UNUSED(sender);
    openInnerWebView(QStringLiteral("政务"), QStringLiteral("%1/h/zhengwu.html").arg(site ? site->SiteUrl : QString()));
}

void DefaultGenV2::btnClickOfBot3(Button *sender)
{
    Q_UNUSED(sender);
    const QString address =
        BaseGen::GenAppendStringOfUUIDForUrl(QStringLiteral("%1/h/yaoqingma.html").arg(site ? site->SiteUrl : QString()));
    // The device fields are blanked in the log.
    Log::write(QStringLiteral("innerWebView.webUrl %1").arg(BaseGen::withoutDeviceId(address)));
    openInnerWebView(QStringLiteral("青禾随身邀请码"), address);
}

void DefaultGenV2::btnClickOfBot4(Button *sender)
{
    Q_UNUSED(sender);
    openInnerWebView(QStringLiteral("生活"), QStringLiteral("%1/h/shenghuo.html").arg(site ? site->SiteUrl : QString()));
}

void DefaultGenV2::btnClickOfBot5(Button *sender)
{
    Q_UNUSED(sender);
    pageNotAvailable(QStringLiteral("UserCenterGen"));
}

void DefaultGenV2::notifyLoadRemoteNotifyMessage()
{
    loadRemoteNotifyMessage();
}

void DefaultGenV2::loadRemoteNotifyMessage()
{
    const quint64 tableId = Format::NSStringToNSUInteger(UserDefaults::objectForKey(QStringLiteral("table_id")));
    const quint64 tableType = Format::NSStringToNSUInteger(UserDefaults::objectForKey(QStringLiteral("table_type")));
    if (tableType == 0)
        return;
    removeOpenAd();
    UserDefaults::removeObject(QStringLiteral("table_id"));
    UserDefaults::removeObject(QStringLiteral("table_type"));
    if (tableType == 1) {
        Q_UNUSED(tableId);
        pageNotAvailable(QStringLiteral("DocumentNewsDetailGen"));
    }
}

bool DefaultGenV2::check3DTouch() const
{
    // Force touch is a phone's; no desktop pointer reports it.
    const bool forceTouchAvailable = false;
    return Device::systemVersionNumber() >= 9 && forceTouchAvailable;
}

void DefaultGenV2::openFinished()
{
}

void DefaultGenV2::closeFinished()
{
}
