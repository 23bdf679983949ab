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
    rows.documents = [this]() -> const QList<DocumentNewsPtr> & { return m_news.rows(); };
    rows.selectDocument = [this](int index) { didSelectDocument(index); };
}

void DocumentNewsListGen::viewDidLoad()
{
    loaded = false;
    customNavigationController = qobject_cast<CustomNavigationController *>(navigationController());
    showLoading();
    buildTitleBar(QString());
    m_news.clear();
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
    renewLoader(documentNewsData, static_cast<DocumentNewsDataDelegate *>(this));
    const auto asked = std::make_shared<Channel>(*currentChannel);
    // Asked before the call: an answer from the cache arrives inside it.
    m_news.asking(asked.get(), documentNewsData.get());
    documentNewsData->GetListOfChannel(site, pageIndex(), pageSize(), 0, -1, asked, true);
}

void DocumentNewsListGen::ReturnDocumentNewsCollectionsOfChannel(const DocumentNewsCollectionsPtr &list, qint64,
                                                                 qint64, const ChannelPtr &channel)
{
    documentNewsCollections = list;
    if (!list) {
        // Nothing to place: the page is asked again like one that failed.
        dropRequest(m_news, channel.get(), tableViewOfDocumentNews);
        return;
    }
    // A page that overtook the one before it waits for it; one of the round before a pull-down
    // goes.
    m_news.receive(channel.get(), list->ArrayList);
    loaded = true;
    finishLoaded();
}

void DocumentNewsListGen::RequestFailed(const BaseData *loader)
{
    dropRequest(m_news, loader, tableViewOfDocumentNews);
    ListPage::RequestFailed(loader);
}

void DocumentNewsListGen::finishLoaded()
{
    if (!loaded)
        return;
    showList(tableViewOfDocumentNews, [this] { initTableView(); });
}

void DocumentNewsListGen::initTableView()
{
    tableViewOfDocumentNews = addRowList(
        this, contentFrame(), &rows, Pull::DownAndUp, "tableViewOfDocumentNews", CellIdentifier,
        [](const QString &identifier) { return new DocumentNewsListCell(identifier); }, Format::GetColorWithHex(0xEFEFEF));
}

void DocumentNewsListGen::headerRereshing()
{
    // A new round: what the earlier requests bring no longer counts.
    m_news.restart();
    showLoading();
    // The first page comes from the portal, not from what an earlier visit kept.
    if (documentNewsData)
        documentNewsData->RemoveCacheDir();
    loadData();
    endPullLater(tableViewOfDocumentNews, PullEnd::Header, kRefreshSeconds);
}

void DocumentNewsListGen::footerRereshing()
{
    m_news.advance();
    loadData();
    endPullLater(tableViewOfDocumentNews, PullEnd::Footer, kRefreshSeconds);
}

void DocumentNewsListGen::didSelectDocument(int index)
{
    if (index < 0 || index >= arrayDocumentNews().size())
        return;
    auto *page = new DocumentNewsDetailGen;
    page->currentSelectedDocumentNews = arrayDocumentNews().at(index);
    page->currentDocumentNewsId = 0;
    if (NavigationController *stack = navigationController())
        stack->pushViewController(page, true);
    else
        delete page;
}
