#include "SearchResultListGen.h"

#include "AppDelegate.h"
#include "ApplicationParts.h"
#include "CustomNavigationController.h"
#include "DocumentNewsDetailGen.h"
#include "Format.h"
#include "InnerWebView.h"
#include "Label.h"
#include "LoadingCover.h"
#include "Log.h"
#include "Screen.h"
#include "SearchResultListCell.h"
#include "TableView.h"

// The search loader's answer does not say which request it answers: each request has a
// delegate of its own, which hands the answer or the failure on as that request's.
class SearchResultListGen::Request : public ListRequest<SearchResultListGen, SearchResultDataDelegate>
{
public:
    using ListRequest::ListRequest;
    void ReturnSearchResultCollections(const SearchResultCollectionsPtr &list) override { answered(list); }
};

SearchResultListGen::SearchResultListGen(QWidget *parent)
    : ListPage(parent)
{
    setObjectName(QStringLiteral("SearchResultListGen"));
    rows.answerFrom(this, tableViewOfSearchResult);
    rows.height = [](int) { return RowHeight; };
}

QRectF SearchResultListGen::loadingFrame()
{
    return QRectF(0, 0, Screen::width(), Screen::height());
}

void SearchResultListGen::showLoading()
{
    viewOfLoading = cover(loadingFrame());
    showCover(this, loadingFrame());
}

void SearchResultListGen::viewDidLoad()
{
    searchResultLoaded = false;
    // The cover comes first, so that the title bar built next lies above it and its back
    // button stays in reach while the first page is on its way.
    showLoading();
    buildTitleBar(QString(), customNavigationController);
    m_hits.clear();
    m_requests.clear();
    if (AppDelegate *app = AppDelegate::shared())
        currentSearchKey = app->currentSearchKey;
    if (!currentSearchKey.isEmpty()) {
        if (titleBar().title)
            titleBar().title->setText(QStringLiteral("搜索结果"));
        loadData();
    }
}

void SearchResultListGen::loadData()
{
    site = Site::fromConfig(true);
    // A new loader per load; an answer still on its way to the previous one reaches the page too,
    // and takes its own page's place.
    auto request = std::make_shared<Request>(this);
    m_requests.append(request);
    renewLoader(searchResultData, request.get());
    m_hits.asking(request.get());
    const int code = searchResultData->GetList(site, currentSearchKey, pageIndex(), pageSize(), false);
    if (code == 0)
        return;
    m_hits.failed(request.get());
    // Nothing was sent, so nothing will answer: rather than leave the page under its cover,
    // show the list as it stands.
    Log::write(site && site->SiteSearchHost.isEmpty()
                   ? QStringLiteral("Search not sent: the configuration names no search host")
                   : QStringLiteral("Search not sent: code %1").arg(code));
    searchResultLoaded = true;
    finishLoaded();
}

void SearchResultListGen::ReturnSearchResultCollections(const SearchResultCollectionsPtr &list)
{
    receive(nullptr, list);
}

void SearchResultListGen::receive(const void *request, const SearchResultCollectionsPtr &list)
{
    searchResultCollections = list;
    if (!list) {
        // No list after all: the next pull-up asks for its page again.
        dropRequest(m_hits, request, tableViewOfSearchResult);
        return;
    }
    m_hits.receive(request, list->ArrayList);
    searchResultLoaded = true;
    finishLoaded();
}

void SearchResultListGen::requestFailed(const void *request, const BaseData *loader)
{
    dropRequest(m_hits, request, tableViewOfSearchResult);
    ListPage::RequestFailed(loader);
}

void SearchResultListGen::finishLoaded()
{
    if (!searchResultLoaded)
        return;
    showList(tableViewOfSearchResult, [this] { initTableView(); });
}

void SearchResultListGen::initTableView()
{
    tableViewOfSearchResult = addRowList(
        this, contentFrame(), &rows, Pull::DownAndUp, "tableViewOfSearchResult", CellIdentifier,
        [](const QString &identifier) { return new SearchResultListCell(identifier); }, Format::GetColorWithHex(0xEFEFEF));
}

void SearchResultListGen::headerRereshing()
{
    // A new round: what the earlier requests bring no longer counts.
    m_hits.restart();
    m_requests.clear();
    // Over everything, title bar included, until page 1 is back.
    showLoading();
    loadData();
    endPullLater(tableViewOfSearchResult, PullEnd::Header, 0.5);
}

void SearchResultListGen::footerRereshing()
{
    m_hits.advance();
    loadData();
    endPullLater(tableViewOfSearchResult, PullEnd::Footer, 0.5);
}

int SearchResultListGen::tableViewNumberOfRowsInSection(TableView *, int) const
{
    return int(arraySearchResult().size());
}

TableViewCell *SearchResultListGen::tableViewCellForRowAtIndexPath(TableView *tableView, int row)
{
    return TableSource::dequeueFilled<SearchResultListCell>(
        tableView, CellIdentifier, arraySearchResult(), row, [this](auto *cell, const auto &hit) { fill(cell, hit); });
}

void SearchResultListGen::fill(SearchResultListCell *cell, const SearchResult &hit)
{
    cell->labelDocumentNewsTitle->setText(Format::filterHTML(hit.Title));
    cell->labelShowDate->setText(Format::GetTimeInfoWithDateString(hit.ShowDate));
}

void SearchResultListGen::tableViewDidSelectRowAtIndexPath(TableView *, int row)
{
    const QList<SearchResultPtr> &hits = arraySearchResult();
    if (row < 0 || row >= hits.size() || !hits.at(row))
        return;
    const SearchResult &hit = *hits.at(row);
    Page *next = nullptr;
    if (!hit.DirectUrl.isEmpty()) {
        auto *web = new InnerWebView;
        web->webUrl = hit.DirectUrl;
        web->refType = 1;
        next = web;
    } else if (hit.ChannelType == 1) {
        auto *news = new DocumentNewsDetailGen;
        news->currentDocumentNewsId = hit.Id;
        next = news;
    } else if (hit.ChannelType == 15) {
        // The newspaper's pages sit above the news in the build: the application makes the page.
        AppDelegate *app = AppDelegate::shared();
        next = app && app->parts() ? app->parts()->makeNewspaperArticlePage(hit.Id) : nullptr;
        if (!next) {
            Log::write(QStringLiteral("NewspaperArticleDetailGen is not part of this build"));
            return;
        }
    }
    NavigationController *stack = navigationController();
    if (!next || !stack) {
        delete next;
        return;
    }
    stack->pushHidingBar(next, true);
}
