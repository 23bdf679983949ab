#pragma once

#include "ListPage.h"
#include "ListRequest.h"
#include "PagedList.h"
#include "SearchResult.h"
#include "SearchResultCollections.h"
#include "SearchResultData.h"
#include "SearchResultDataDelegate.h"
#include "Site.h"
#include "TableSource.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

class CustomNavigationController;
class LoadingCover;
class SearchResultListCell;
class TableView;
class TableViewCell;

// The hits of a search for the application delegate's currentSearchKey, twenty a page, always
// asked of the search host (nothing is read from the cache). The loading cover lies over the
// whole screen until the first page arrives; pulling down asks page 1 again under the cover,
// pulling up appends the next page. A tapped hit opens its web address, its news document, or
// (for a printed-newspaper article) nothing yet in this build.
class SearchResultListGen : public ListPage, public SearchResultDataDelegate
{
    Q_OBJECT
public:
    explicit SearchResultListGen(QWidget *parent = nullptr);

    static constexpr const char *CellIdentifier = "Table_View_Cell";
    static constexpr double RowHeight = 100;

    SitePtr site;
    QString currentSearchKey;
    // The page last asked for (1 at load), the page size (20) and the hits shown, in the
    // portal's order. Each answer takes its own page's place, whatever order answers come in.
    qint64 pageIndex() const { return qint64(m_hits.pageIndex()); }
    qint64 pageSize() const { return qint64(m_hits.pageSize()); }
    const QList<SearchResultPtr> &arraySearchResult() const { return m_hits.rows(); }
    SearchResultCollectionsPtr searchResultCollections;
    SearchResultDataPtr searchResultData;
    QPointer<TableView> tableViewOfSearchResult;
    QPointer<LoadingCover> viewOfLoading;
    QPointer<CustomNavigationController> customNavigationController;
    bool searchResultLoaded = false;

    void viewDidLoad() override;
    void loadData();
    void finishLoaded();
    void initTableView();
    void headerRereshing() override;
    void footerRereshing() override;

    int tableViewNumberOfRowsInSection(TableView *tableView, int section) const;
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *tableView, int row);
    void tableViewDidSelectRowAtIndexPath(TableView *tableView, int row);

    // An answer that names no request of this page's: it counts as the current page.
    void ReturnSearchResultCollections(const SearchResultCollectionsPtr &searchResultCollections) override;

    // The loading cover's frame: the whole screen.
    static QRectF loadingFrame();

private:
    class Request;
    friend class ListRequest<SearchResultListGen, SearchResultDataDelegate>;
    void receive(const void *request, const SearchResultCollectionsPtr &list);
    void requestFailed(const void *request, const BaseData *loader);
    void showLoading();
    void fill(SearchResultListCell *cell, const SearchResult &hit);

    PagedList<SearchResultPtr> m_hits{20};
    // The delegates of this round's requests, one each (see Request).
    QList<std::shared_ptr<Request>> m_requests;
    TableSource rows;
};
