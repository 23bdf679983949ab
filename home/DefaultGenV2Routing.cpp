// The splash and every way out of the home page: slider items, news rows, the channel menu,
// the top and bottom bars, and a waiting push.
#include "DefaultGenV2.h"

#include "ActivityDetailGen.h"
#include "AppDelegate.h"
#include "BaseGen.h"
#include "Button.h"
#include "ChannelData.h"
#include "ClientColumnData.h"
#include "Clock.h"
#include "CustomNavigationController.h"
#include "Device.h"
#include "Defalut3DTouchGen.h"
#include "DocumentNewsCustomListGen.h"
#include "DocumentNewsDetailGen.h"
#include "DocumentNewsListGen.h"
#include "Format.h"
#include "InnerWebView.h"
#include "LoadingCover.h"
#include "Log.h"
#include "MainQueue.h"
#include "NewspaperPageGen.h"
#include "PicSliderData.h"
#include "SearchInputGen.h"
#include "UserCenterGen.h"
#include "UserDefaults.h"

// The splash items are asked for with SplashLoadMode as both tag and load mode, keeping the answer
// apart from the columns'.
void DefaultGenV2::laodOpenAd()
{
    auto channel = std::make_shared<Channel>();
    channel->ChannelId = openAdChannelIdForHour(Clock::now().time().hour());
    picSliderData->GetList(site, channel, 10, SplashLoadMode, SplashLoadMode, true);
    // A portal that never answers keeps the reader on the splash no longer than any page waits
    // under its cover: the home page then goes on as with an empty splash.
    MainQueue::postAfter(
        LoadingCover::timeLimitSeconds(), [this, channel] { PicSliderRequestFailed(channel, SplashLoadMode, SplashLoadMode); },
        this);
}

// The splash is built on the navigation controller when there is one. The loading cover is removed
// only when the splash has items to show.
void DefaultGenV2::finishOpenAdLoaded()
{
    if (!picSliderOpenAdLoaded)
        return;
    openAd.initOpenAd(customNavigationController ? static_cast<QWidget *>(customNavigationController.data()) : this);
    if (openAd.showItems())
        removeLoading();
    // The columns and channels are asked for once.
    if (homeLoadingStarted)
        return;
    homeLoadingStarted = true;
    initLeft();
    loadStart();
}

void DefaultGenV2::pushPage(Page *page, bool animated)
{
    // Every caller passes a newly made page. Without a navigation controller nothing would own it,
    // so it is deleted here.
    if (!customNavigationController) {
        delete page;
        return;
    }
    customNavigationController->pushHidingBar(page, animated);
}

void DefaultGenV2::openInnerWebView(const QString &title, const QString &address)
{
    auto *page = new InnerWebView;
    page->webTitle = title;
    page->webUrl = address;
    pushPage(page, true);
}

// The detail page is given either a held document or an id to fetch. The slider and pushed
// messages pass null and an id, while news rows pass the row's document and 0.
void DefaultGenV2::openNews(const DocumentNewsPtr &document, quint64 documentNewsId)
{
    auto *page = new DocumentNewsDetailGen;
    page->currentSelectedDocumentNews = document;
    page->currentDocumentNewsId = documentNewsId;
    page->refType = 1;
    pushPage(page, true);
}

void DefaultGenV2::pageNotAvailable(const QString &pageName)
{
    Log::write(QStringLiteral("%1 is not part of this build").arg(pageName));
}

// This is a linear search that returns the first item with that id. A null collection, a null item
// or no match gives null.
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

// The page depends on TableType: 101 opens news by TableId, 103 opens an activity by TableId, and
// 0 opens DirectUrl in the inner web view. Any other type, or a zero id or empty address, does
// nothing.
void DefaultGenV2::picSliderClick(const PicSliderPtr &picSlider)
{
    if (!picSlider)
        return;
    switch (picSlider->TableType) {
    case 101:
        if (picSlider->TableId != 0)
            openNews(nullptr, picSlider->TableId);
        break;
    case 103:
        if (picSlider->TableId != 0) {
            auto *page = new ActivityDetailGen;
            page->currentActivityId = picSlider->TableId;
            pushPage(page, true);
        }
        break;
    case 0:
        if (!picSlider->DirectUrl.isEmpty()) {
            // The splash covers the navigation controller, so it is removed first, or the pushed
            // web page would lie beneath it.
            openAd.removeOpenAd();
            openInnerWebView(QString(), picSlider->DirectUrl);
        }
        break;
    default:
        break;
    }
}

void DefaultGenV2::btnClickOfPicSlider1(Button *sender)
{
    // Only load modes 1 to 3 have a slider in the pager, and a tag of 0 or less names no item.
    if (!sender || sender->tag() <= 0 || pager.currentLoadMode < 1 || pager.currentLoadMode > 3)
        return;
    picSliderClick(getPicSliderByPicSliderId(sender->tag(), pager.slider(pager.currentLoadMode)));
}

void DefaultGenV2::selectDocument(qint64 tableTag, int documentIndex)
{
    // An index outside the table's rows is logged and nothing opens.
    if (documentIndex >= 0 && documentIndex < pager.rows(tableTag).size())
        openNews(pager.rows(tableTag).at(documentIndex), 0);
    else
        Log::write(QStringLiteral("array list <= i"));
}

void DefaultGenV2::selectChannel(int row)
{
    const QList<ChannelPtr> &channels = channelMenu.arrayLeftChannel;
    if (row < 0 || row >= channels.size()) {
        Log::write(QStringLiteral("arrayLeftChannel <= indexPath.item"));
        return;
    }
    const ChannelPtr &channel = channels.at(row);
    // The chosen channel is stored on the application delegate before the list page is pushed.
    if (AppDelegate *app = AppDelegate::shared())
        app->currentSelectedChannelOfDocumentNews = channel;
    channelMenu.reload();
    // The district channel opens its grid of districts; the menu stays open behind the page.
    if (channel->ChannelId == DistrictChannelId)
        pushPage(new DocumentNewsCustomListGen, true);
    else
        pushPage(new DocumentNewsListGen, true);
}

void DefaultGenV2::btnClickOfbuttonOfTopLeft(Button *)
{
    pushPage(new NewspaperPageGen, false);
}

// The menu is closed first, so it is not left open behind the search page.
void DefaultGenV2::btnClickOfbuttonOfTopRight(Button *)
{
    channelMenu.closeIfOpen();
    pushPage(new SearchInputGen, true);
}

void DefaultGenV2::btnClickOfBot1(Button *)
{
    channelMenu.openOrClose();
}

void DefaultGenV2::btnClickOfBot2(Button *)
{
    // Without a site, the address is only the path.
    openInnerWebView(QStringLiteral("政务"), QStringLiteral("%1/h/zhengwu.html").arg(site ? site->SiteUrl : QString()));
}

void DefaultGenV2::btnClickOfBot3(Button *)
{
    // BaseGen appends the device UUID to the invitation address.
    const QString address =
        BaseGen::GenAppendStringOfUUIDForUrl(QStringLiteral("%1/h/yaoqingma.html").arg(site ? site->SiteUrl : QString()));
    // The device fields are blanked in the log.
    Log::write(QStringLiteral("innerWebView.webUrl %1").arg(BaseGen::withoutDeviceId(address)));
    openInnerWebView(QStringLiteral("青禾随身邀请码"), address);
}

void DefaultGenV2::btnClickOfBot4(Button *)
{
    openInnerWebView(QStringLiteral("生活"), QStringLiteral("%1/h/shenghuo.html").arg(site ? site->SiteUrl : QString()));
}

void DefaultGenV2::btnClickOfBot5(Button *)
{
    pushPage(new UserCenterGen, false);
}

void DefaultGenV2::notifyLoadRemoteNotifyMessage()
{
    loadRemoteNotifyMessage();
}

// A waiting push is stored as a table id and type in the user defaults, and a type of 0 means none
// waits. The splash and both keys are cleared before anything opens, so a second call finds
// nothing. Only type 1 opens a page, the news with that id.
void DefaultGenV2::loadRemoteNotifyMessage()
{
    const quint64 tableId = Format::NSStringToNSUInteger(UserDefaults::objectForKey(QStringLiteral("table_id")));
    const quint64 tableType = Format::NSStringToNSUInteger(UserDefaults::objectForKey(QStringLiteral("table_type")));
    if (tableType == 0)
        return;
    openAd.removeOpenAd();
    UserDefaults::removeObject(QStringLiteral("table_id"));
    UserDefaults::removeObject(QStringLiteral("table_type"));
    if (tableType == 1)
        openNews(nullptr, tableId);
}

bool DefaultGenV2::check3DTouch() const
{
    // The desktop offers the firm press through a long press.
    return Device::systemVersionNumber() >= 9 && Previewing::forceTouchAvailable();
}

Page *DefaultGenV2::previewingContextViewControllerForLocation(PreviewingContext *context, const QPointF &)
{
    QWidget *row = context ? context->sourceView() : nullptr;
    // The row's table is its parent, or the parent of that (a row lies in its table's content).
    QWidget *parent = row ? row->parentWidget() : nullptr;
    auto *table = qobject_cast<TableView *>(parent);
    if (!table && parent)
        table = qobject_cast<TableView *>(parent->parentWidget());
    // Only tables tagged 1 to 3 map to pager rows, and any other table gives an empty list.
    const qint64 tag = table ? table->tag() : 0;
    const QList<DocumentNewsPtr> none;
    const QList<DocumentNewsPtr> &list = tag >= 1 && tag <= 3 ? pager.rows(tag) : none;
    const IndexPath indexPath = table ? table->indexPathForCell(qobject_cast<TableViewCell *>(row)) : IndexPath{-1, -1};
    // When the current column has a slider, it takes row 0, so table row 3 shows document 2.
    const int index = indexPath.row - (currentColumnHasSlider() ? 1 : 0);
    // The slider row, or a row that no longer shows a document, offers no preview.
    if (indexPath.row < 0 || index < 0 || index >= list.size())
        return nullptr;
    auto *page = new Defalut3DTouchGen;
    page->currentSelectedDocumentNews = list.at(index);
    page->refType = 1;
    // The preview asks for a height of 600.
    page->setPreferredContentSize(QSizeF(0, 600));
    return page;
}

void DefaultGenV2::previewingContextCommitViewController(PreviewingContext *, Page *)
{
    // Pressing on does not open the news page.
}

void DefaultGenV2::btnClickOfClientColumn(Button *)
{
    channelMenu.closeIfOpen();
}

void DefaultGenV2::switchClientColumn()
{
    // The switch itself is left to the channel menu.
    channelMenu.switchClientColumn();
}
