#include "DocumentNewsListGen.h"

#include "AppDelegate.h"
#include "CustomNavigationController.h"
#include "DocumentNewsData.h"
#include "DocumentNewsDetailGen.h"
#include "DocumentNewsListCell.h"
#include "Format.h"
#include "Label.h"
#include "LoadingCover.h"
#include "Screen.h"
#include "TableView.h"

namespace {
// The refresh controls stop this long after a pull, whatever the answer.
constexpr double kRefreshSeconds = 0.5;
}

DocumentNewsListGen::DocumentNewsListGen(QWidget *parent)
    : ListPage(parent)
    , rows(QLatin1String(CellIdentifier), NewsRowStyle::channelList())
{
    setObjectName(QStringLiteral("DocumentNewsListGen"));
    rows.documents = [this]() -> const QList<DocumentNewsPtr> & { return arrayDocumentNews; };
    rows.selectDocument = [this](int index) { didSelectDocument(index); };
}

void DocumentNewsListGen::viewDidLoad()
{
    loaded = false;
    customNavigationController = qobject_cast<CustomNavigationController *>(navigationController());
    showLoading();
    buildTitleBar(QString());
    pageIndex = 1;
    pageSize = 10;
    arrayDocumentNews.clear();
    requestedPages.clear();
    currentChannel = AppDelegate::shared() ? AppDelegate::shared()->currentSelectedChannelOfDocumentNews : nullptr;
    if (!currentChannel)
        return;
    if (titleBar().title)
        titleBar().title->setText(currentChannel->ChannelName);
    loadData();
}

void DocumentNewsListGen::showLoading()
{
    const QRectF frame = contentFrame();
    viewOfLoading = cover(frame);
    // The picture stands in the middle of the page, not of the cover: half the page's width
    // across, a quarter of the width above the page's middle.
    const double W = Screen::width();
    viewOfLoading->setPictureFrame(QRectF(W / 4, Screen::height() / 2 - W / 4, W / 2, W / 2));
    showCover(this, frame);
}

void DocumentNewsListGen::loadData()
{
    if (!currentChannel)
        return;
    site = Site::fromConfig();
    rows.siteUrl = site ? site->SiteUrl : QString();
    documentNewsData = std::make_shared<DocumentNewsData>();
    documentNewsData->delegate.reset(static_cast<DocumentNewsDataDelegate *>(this));
    m_latestAsked = std::make_shared<Channel>(*currentChannel);
    // Asked before the call: an answer from the cache arrives inside it.
    requestedPages.asked(m_latestAsked.get(), quint64(pageIndex));
    documentNewsData->GetListOfChannel(site, pageIndex, pageSize, 0, -1, m_latestAsked, true);
}

void DocumentNewsListGen::ReturnDocumentNewsCollectionsOfChannel(const DocumentNewsCollectionsPtr &list, qint64,
                                                                 qint64, const ChannelPtr &channel)
{
    const quint64 page = requestedPages.answered(channel.get(), quint64(pageIndex));
    documentNewsCollections = list;
    if (!list)
        return;
    // Page 1 replaces the rows; a later page stands after the pages before it, so that an
    // answer overtaken by a pull-down neither wipes the list nor repeats itself.
    placePage(arrayDocumentNews, page, quint64(pageSize), list->ArrayList);
    loaded = true;
    finishLoaded();
}

void DocumentNewsListGen::RequestFailed(const BaseData *loader)
{
    ListPage::RequestFailed(loader);
    if (!documentNewsData || loader != documentNewsData.get())
        return;
    requestedPages.answered(m_latestAsked.get(), 0);
    // The next pull-up asks again for the page that never came rather than skip it.
    if (pageIndex > 1)
        --pageIndex;
}

void DocumentNewsListGen::finishLoaded()
{
    if (!loaded)
        return;
    takeDownCover();
    if (!tableViewOfDocumentNews)
        initTableView();
    tableViewOfDocumentNews->reloadData();
}

void DocumentNewsListGen::initTableView()
{
    tableViewOfDocumentNews = addList(this, contentFrame(), &rows, Pull::DownAndUp);
    tableViewOfDocumentNews->setObjectName(QStringLiteral("tableViewOfDocumentNews"));
    tableViewOfDocumentNews->setSeparatorStyle(TableView::SeparatorStyle::None);
    tableViewOfDocumentNews->setBackgroundColor(Format::GetColorWithHex(0xEFEFEF));
    tableViewOfDocumentNews->registerCellClass(QLatin1String(CellIdentifier), [](const QString &identifier) {
        return new DocumentNewsListCell(identifier);
    });
    tableViewOfDocumentNews->show();
}

void DocumentNewsListGen::headerRereshing()
{
    pageIndex = 1;
    showLoading();
    // The first page comes from the portal, not from what an earlier visit kept.
    if (documentNewsData)
        documentNewsData->RemoveCacheDir();
    loadData();
    endPullLater(tableViewOfDocumentNews, PullEnd::Header, kRefreshSeconds);
}

void DocumentNewsListGen::footerRereshing()
{
    ++pageIndex;
    loadData();
    endPullLater(tableViewOfDocumentNews, PullEnd::Footer, kRefreshSeconds);
}

void DocumentNewsListGen::didSelectDocument(int index)
{
    if (index < 0 || index >= arrayDocumentNews.size())
        return;
    auto *page = new DocumentNewsDetailGen;
    page->currentSelectedDocumentNews = arrayDocumentNews.at(index);
    page->currentDocumentNewsId = 0;
    if (NavigationController *stack = navigationController())
        stack->pushViewController(page, true);
    else
        delete page;
}
