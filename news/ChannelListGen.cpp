/*
 * Shows the topics page. On load it reads the configured site and asks the channel loader, cache
 * allowed, for up to 30 children of channel 154. Each answer replaces arrayChannel and, through
 * showList, builds the table on first use. The rows are filled from arrayChannel by fill, and a
 * tapped row opens the channel's DirectUrl in an InnerWebView. A pull down covers the whole
 * screen, empties the channel cache folder and asks again. A failure with no rows yet shows the
 * load-failed state; otherwise ListPage handles it.
 */
#include "ChannelListGen.h"

#include "AppDelegate.h"
#include "ChannelData.h"
#include "CustomNavigationController.h"
#include "DocumentNewsListCell.h"
#include "Format.h"
#include "Geometry.h"
#include "ImageObject.h"
#include "ImageView.h"
#include "InnerWebView.h"
#include "Label.h"
#include "LoadingCover.h"
#include "NewsRowLayout.h"
#include "Screen.h"
#include "TableView.h"
#include "View.h"

namespace {
// The delay after the pull's reload before the header pull is ended.
constexpr double kRefreshSeconds = 0.5;
constexpr qint64 kBackground = 0xF1F1F1;
}

ChannelListGen::ChannelListGen(QWidget *parent)
    : ListPage(parent)
{
    setObjectName(QStringLiteral("ChannelListGen"));
    // The table source reads arrayChannel at each call, so every answer that replaces the list
    // changes the count and cells the table gets.
    rows.count = [this] { return int(arrayChannel.size()); };
    rows.height = [](int) { return RowHeight; };
    rows.cell = [this](TableView *table, int row) -> TableViewCell * {
        return TableSource::dequeueFilled<DocumentNewsListCell>(
            table, CellIdentifier, arrayChannel, row, [this](auto *cell, const auto &channel) { fill(cell, channel); });
    };
    rows.select = [this](int row) { didSelectChannel(row); };
}

void ChannelListGen::viewDidLoad()
{
    arrayChannel.clear();
    buildTitleBar(QStringLiteral("专题"), customNavigationController);
    site = Site::fromConfig();
    loadChannelData();
}

void ChannelListGen::loadChannelData()
{
    // The cast hands over the page's ChannelDataDelegate base, the one the channel loader answers,
    // out of the page's two bases.
    renewLoader(channelData, static_cast<ChannelDataDelegate *>(this));
    // The request reads only ChannelId from the parent, so a bare channel carrying the topics id
    // is enough.
    auto parent = std::make_shared<Channel>();
    parent->ChannelId = TopicsChannelId;
    channelData->GetAllListByParentId(site, parent, TopCount, true);
}

void ChannelListGen::ReturnChannelCollectionsOfGetAllListByParentId(const ChannelCollectionsPtr &list)
{
    // A null answer is still stored and finishes the load, but the rows shown so far stay.
    channelCollectionsOfList = list;
    if (list)
        arrayChannel = list->ArrayList;
    finishLoaded();
}

void ChannelListGen::RequestFailed(const BaseData *loader)
{
    // With rows already on screen, the old list stays and only ListPage's handling runs.
    if (arrayChannel.isEmpty()) {
        showLoadFailed();
        return;
    }
    ListPage::RequestFailed(loader);
}

void ChannelListGen::finishLoaded()
{
    // The rows of every answer show when it arrives, also of one that comes after the pull's
    // own reload.
    showList(tableViewOfChannel, [this] { initTableView(); });
}

void ChannelListGen::initTableView()
{
    // Pull::Down gives the table only the pull-to-refresh header; new rows are
    // DocumentNewsListCell made with the cell identifier.
    tableViewOfChannel = addRowList(
        this, contentFrame(), &rows, Pull::Down, "tableViewOfChannel", CellIdentifier,
        [](const QString &identifier) { return new DocumentNewsListCell(identifier); },
        Format::GetColorWithHex(kBackground));
    tableViewOfChannel->setScrollEnabled(false);
    tableViewOfChannel->setTag(TableTag);
}

void ChannelListGen::headerRereshing()
{
    // The cover hides the whole page, title bar included, until the answer.
    const QRectF whole = Screen::bounds();
    viewOfLoading = cover(whole);
    showCover(this, whole);
    // The cache folder is emptied first, so the reload cannot be answered from the stored list,
    // even though loadChannelData asks with useCache true.
    if (channelData)
        channelData->RemoveCacheDir();
    loadChannelData();
    // The header pull is ended 0.5 seconds after the reload is sent.
    endPullLater(tableViewOfChannel, PullEnd::Header, kRefreshSeconds, true);
}

void ChannelListGen::fill(DocumentNewsListCell *cell, const Channel &channel)
{
    cell->setBackgroundColor(Format::GetColorWithHex(kBackground));
    ImageView *picture = cell->imageViewTitlePic1;
    const QString &path = channel.TitlePic1UploadFilePath;
    if (picture) {
        // A row without a picture path gets an empty picture frame and a hidden picture.
        if (!path.isNull() && !path.isEmpty()) {
            // A row back from the reuse queue may have had its picture taken away.
            setFrame(picture, NewsRowLayout::normal().picture);
            picture->show();
            // The picture's address is the site address followed by the path; with no site it is
            // the path alone.
            ImageObject::setImageForUIImageView((site ? site->SiteUrl : QString()) + path, picture, QImage());
        } else {
            setFrame(picture, QRectF());
            picture->hide();
        }
    }
    cell->labelDocumentNewsTitle->setText(channel.ChannelName);
    cell->labelShowDate->setText(Format::GetTimeInfoWithDateString(channel.CreateDate));
    if (cell->viewOfNormal) {
        cell->viewOfNormal->setParent(cell);
        cell->viewOfNormal->show();
    }
    // Each row is as wide as the table and RowHeight (100) tall.
    setFrame(cell, QRectF(0, 0, frameOf(tableViewOfChannel).width(), RowHeight));
}

void ChannelListGen::didSelectChannel(int row)
{
    // A row out of range, or one whose channel is null, opens nothing.
    if (row < 0 || row >= arrayChannel.size() || !arrayChannel.at(row))
        return;
    const ChannelPtr &channel = arrayChannel.at(row);
    // The selected channel is left on the application delegate, when there is one, before the web
    // page is made.
    if (AppDelegate *app = AppDelegate::shared())
        app->currentSelectedChannelForInnerWebView = channel;
    auto *page = new InnerWebView;
    page->webUrl = channel->DirectUrl;
    page->refType = 1;
    NavigationController *stack = navigationController();
    // Without a navigation stack nothing would take the new page, so it is deleted.
    if (!stack) {
        delete page;
        return;
    }
    stack->pushHidingBar(page, true);
}
