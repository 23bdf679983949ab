#pragma once

#include "Comment.h"
#include "CommentCollections.h"
#include "CommentData.h"
#include "CommentDataDelegate.h"
#include "ListPage.h"
#include "Site.h"
#include "TableSource.h"
#include "TesseraAttributedLabelHeights.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

class CommentListCell;
class CustomNavigationController;
class Label;
class LoadingCover;
class TableView;
class TableViewCell;
class TesseraAttributedLabel;

// The comments on one item, in the order the portal sends them, a page of 20 at a time. The item
// is the application delegate's current comment table id and type, which the opener sets
// before it pushes the page. Pulling down drops every stored comment page and asks page 1
// again; pulling up asks the next page. Its controls carry their field names as object names.
class CommentListGen : public ListPage, public CommentDataDelegate
{
    Q_OBJECT
public:
    explicit CommentListGen(QWidget *parent = nullptr);

    static constexpr const char *CellIdentifier = "Table_View_Cell";
    // The tag of the content label that the page adds to every row's card.
    static constexpr qint64 ContentLabelTag = 10;

    qint64 pageIndex = 1;
    qint64 pageSize = 20;
    SitePtr site;
    QPointer<TableView> tableViewOfComment;
    CommentDataPtr commentData;
    CommentCollectionsPtr commentCollections;
    QList<CommentPtr> arrayComment;
    QPointer<Label> labelEmpty;
    QPointer<CustomNavigationController> customNavigationController;
    QPointer<LoadingCover> viewOfLoading;
    bool commentLoaded = false;
    // Content heights already measured, by CommentId in decimal; kept for the page's life, but
    // for pictures that come later and change them.
    QHash<QString, double> cellHeights;

    void viewDidLoad() override;
    void initTableView();
    void initLoading();
    void loadData();
    void finishLoaded();
    void headerRereshing();
    void footerRereshing();
    void pullDown() override { headerRereshing(); }
    void pullUp() override { footerRereshing(); }

    // The height of the comment's content as its row draws it (the row is 40 taller).
    double cellHeight(const CommentPtr &comment);
    // Replaces the label's content with the portal's HTML as it came.
    void updateLabel(TesseraAttributedLabel *label, const QString &text);

    // The table's rows.
    int tableViewNumberOfRowsInSection(TableView *tableView, int section) const;
    double tableViewHeightForRowAtIndexPath(TableView *tableView, int row);
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *tableView, int row);
    // Places the card and the content label for the row's height, before the row shows.
    void tableViewWillDisplayCell(TableView *tableView, CommentListCell *cell, int row);

    // The content label a row of this page carries, or null.
    static TesseraAttributedLabel *contentLabelOf(const TableViewCell *cell);
    // The width rows are laid out at: the table's.
    double rowWidth() const;

    void ReturnCommentCollections(const CommentCollectionsPtr &commentCollections, quint64 tableType,
                                  quint64 tableId) override;

private:
    void fill(CommentListCell *cell, const Comment &comment);
    void contentHeightsChanged(const QHash<QString, double> &heights);

    TableSource rows;
    TesseraAttributedLabelHeights m_contentHeights{
        this, [this](const QHash<QString, double> &heights) { contentHeightsChanged(heights); }};
};
