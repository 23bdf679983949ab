#pragma once

#include "ListPage.h"
#include "NewspaperArticle.h"
#include "NewspaperArticleCollections.h"
#include "NewspaperArticleData.h"
#include "NewspaperArticleDataDelegate.h"
#include "NewspaperPage.h"
#include "Site.h"
#include "TableSource.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QSet>

class CustomNavigationController;
class LoadingCover;
class NewspaperArticleListCell;
class TableView;
class TableViewCell;

// The articles of one page of an issue, fifty at most: one row per article with its title
// picture across the screen (when it has one) over its title. The page waits under the loading
// cover for its first answer; pulling the list down asks the portal afresh. A row opens the
// article. Its controls carry their field names as object names.
class NewspaperArticleListGen : public ListPage, public NewspaperArticleDataDelegate
{
    Q_OBJECT
public:
    explicit NewspaperArticleListGen(QWidget *parent = nullptr);

    static constexpr const char *CellIdentifier = "Table_View_Cell";
    // The pull-down's indicator stops this long after the pull, whatever the answer.
    static constexpr double RefreshSeconds = 1.0;

    // Set by the opener.
    NewspaperPagePtr currentNewspaperPage;
    qint64 currentNewspaperPageIndex = 0;

    SitePtr site;
    QPointer<CustomNavigationController> customNavigationController;
    NewspaperPagePtr newspaperPage;
    std::shared_ptr<NewspaperArticleData> newspaperArticleData;
    NewspaperArticleCollectionsPtr newspaperArticleCollections;
    QList<NewspaperArticlePtr> arrayNewspaperArticle;
    quint64 pageIndex = 1;
    quint64 pageSize = 50;
    bool newspaperArticleLoaded = false;
    QPointer<LoadingCover> viewOfLoading;
    QPointer<TableView> tableViewOfNewspaperArticle;

    void viewDidLoad() override;
    void initLoading();
    void loadData();
    void finishLoaded();
    void initTableView();
    void headerRereshing();
    void pullDown() override { headerRereshing(); }

    int tableViewNumberOfRowsInSection(TableView *tableView, int section) const;
    double tableViewHeightForRowAtIndexPath(TableView *tableView, int row);
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *tableView, int row);
    void tableViewDidSelectRowAtIndexPath(TableView *tableView, int row);
    // Lays the row out for the article at that position of the list: picture, band, title and
    // line, and the row's own height. A position outside the list leaves the row as it is.
    void configureCell(NewspaperArticleListCell *cell, int row);

    // The name a row's title picture is kept under in the picture cache. Article pictures are
    // kept under "newspaper_article_pic_<picture id>"; a title picture must never share a file
    // with one of them.
    static QString titlePicCacheName(quint64 newspaperArticleId);

    void ReturnNewspaperArticleCollectionsOfNewspaperPage(const NewspaperArticleCollectionsPtr &newspaperArticleCollections,
                                                          const NewspaperPagePtr &newspaperPage) override;
    void RequestFailed(const BaseData *loader) override;

private:
    QImage titlePic(const NewspaperArticle &article);

    TableSource rows;
    // Title pictures that could not be had since the last pull-down: each row asks for its
    // picture while the main thread waits, so a broken one is asked for once, not at every
    // layout.
    QSet<QString> missingTitlePics;
};
