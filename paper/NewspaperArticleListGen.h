#pragma once

#include "ListPage.h"
#include "NewspaperArticle.h"
#include "NewspaperArticleCollections.h"
#include "NewspaperArticleData.h"
#include "NewspaperArticleDataDelegate.h"
#include "NewspaperPage.h"
#include "Site.h"
#include "TableSource.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QSet>
#include <optional>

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
    void headerRereshing() override;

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
    // A row's title picture: its own size, which the row's height comes from, and the picture
    // decoded for the screen's width once it has come (null until then).
    struct TitlePic
    {
        QImage image;
        QSize size;
    };
    // Nothing when the article has none or it cannot be had; else its size when known (from
    // the stored file before it is decoded), the picture once it has come. A picture not yet
    // asked for is asked for in the background: when it comes the list is laid out again.
    std::optional<TitlePic> titlePic(const NewspaperArticle &article);
    void titlePicArrived(const QString &address, const QImage &image, const QSize &size);

    TableSource rows;
    // Title pictures asked for, those that came and those that could not be had, since the last
    // pull-down: each is asked for once, not at every layout.
    QSet<QString> askedTitlePics;
    QHash<QString, TitlePic> titlePics;
    QSet<QString> missingTitlePics;
    bool m_relayoutPosted = false;
};
