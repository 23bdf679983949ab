#pragma once

#include "ListPage.h"
#include "Newspaper.h"
#include "NewspaperAllArticleListHeadView.h"
#include "NewspaperAllArticleListHeadViewDelegate.h"
#include "NewspaperArticle.h"
#include "NewspaperArticleDataDelegate.h"
#include "NewspaperPage.h"
#include "NewspaperPageCollections.h"
#include "Site.h"
#include "TableView.h"

#include <QList>
#include <QPointer>

class CustomNavigationController;
class LoadingCover;

// "目录", the table of contents of an issue: one section per page of the issue under a header
// naming the page, at most one of them open, listing that page's article titles. The articles
// of the whole issue (a hundred at most) come in one answer, under the loading cover, and are
// sorted into pages here. A title opens the article. Its controls carry their field names as
// object names.
class NewspaperAllArticleListGen : public ListPage,
                                   public NewspaperArticleDataDelegate,
                                   public NewspaperAllArticleListHeadViewDelegate,
                                   public TableViewDataSource,
                                   public TableViewDelegate
{
    Q_OBJECT
public:
    explicit NewspaperAllArticleListGen(QWidget *parent = nullptr);

    static constexpr const char *CellIdentifier = "cell";
    static constexpr double HeaderHeight = 50;
    static constexpr double RowHeight = 50;
    static constexpr double FooterHeight = 0.1;
    // The articles are asked for as one page of this many.
    static constexpr qint64 ArticlesAsked = 100;

    // Set by the opener.
    NewspaperPtr currentNewspaper;
    NewspaperPageCollectionsPtr currentNewspaperPageCollections;

    SitePtr site;
    QPointer<CustomNavigationController> customNavigationController;
    QList<NewspaperPagePtr> arrayPages;
    // Section i of the table is page i; the page owns the headers.
    QList<QPointer<NewspaperAllArticleListHeadView>> headViewArray;
    QList<NewspaperArticlePtr> arrayNewspaperArticle;
    qint64 _currentSection = 0;
    bool newspaperLoaded = false;
    QPointer<LoadingCover> viewOfLoading;
    QPointer<TableView> tableViewOfList;

    void viewDidLoad() override;
    void initLoading();
    void loadData();
    void finishLoaded();
    void initView();
    // Opens section _currentSection and closes every other one.
    void reset();
    // The articles of that page, in the order of the list.
    QList<NewspaperArticlePtr> getNewspaperArticleArrayByNewspaperPageId(quint64 newspaperPageId) const;

    void selectedWith(NewspaperAllArticleListHeadView *view) override;

    void ReturnNewspaperArticleCollectionsOfNewspaper(const NewspaperArticleCollectionsPtr &newspaperArticleCollections,
                                                      const NewspaperPtr &newspaper) override;

    int numberOfSectionsInTableView(TableView *tableView) override;
    int tableViewNumberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    double tableViewHeightForHeaderInSection(TableView *tableView, int section) override;
    QWidget *tableViewViewForHeaderInSection(TableView *tableView, int section) override;
    double tableViewHeightForFooterInSection(TableView *tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;

private:
    NewspaperAllArticleListHeadView *headerOf(int section) const;
    QList<NewspaperArticlePtr> articlesOfSection(int section) const;
};
