#pragma once

#include "ListPage.h"
#include "SearchResult.h"
#include "SearchResultCollections.h"
#include "SearchResultData.h"
#include "SearchResultDataDelegate.h"
#include "Site.h"
#include "TableSource.h"

#include <QList>
#include <QPointer>
#include <QString>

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
    qint64 pageIndex = 1;
    qint64 pageSize = 20;
    QList<SearchResultPtr> arraySearchResult;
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
    void headerRereshing();
    void footerRereshing();
    void pullDown() override { headerRereshing(); }
    void pullUp() override { footerRereshing(); }

    int tableViewNumberOfRowsInSection(TableView *tableView, int section) const;
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *tableView, int row);
    void tableViewDidSelectRowAtIndexPath(TableView *tableView, int row);

    void ReturnSearchResultCollections(const SearchResultCollectionsPtr &searchResultCollections) override;

    // The loading cover's frame: the whole screen.
    static QRectF loadingFrame();

private:
    void showLoading();
    void fill(SearchResultListCell *cell, const SearchResult &hit);

    TableSource rows;
};
