#pragma once

#include "Comment.h"
#include "CommentCollections.h"
#include "CommentData.h"
#include "CommentDataDelegate.h"
#include "ListPage.h"
#include "ListRequest.h"
#include "PagedList.h"
#include "Site.h"
#include "TableSource.h"
#include "TesseraAttributedLabelHeights.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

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

    // The page last asked for (1 at load), the page size (20) and the comments shown, in the
    // portal's order. Each answer takes its own page's place, whatever order answers come in.
    qint64 pageIndex() const { return qint64(m_comments.pageIndex()); }
    qint64 pageSize() const { return qint64(m_comments.pageSize()); }
    const QList<CommentPtr> &arrayComment() const { return m_comments.rows(); }

    SitePtr site;
    QPointer<TableView> tableViewOfComment;
    CommentDataPtr commentData;
    CommentCollectionsPtr commentCollections;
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
    void headerRereshing() override;
    void footerRereshing() override;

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

    // An answer that names no request of this page's: it counts as the current page.
    void ReturnCommentCollections(const CommentCollectionsPtr &commentCollections, quint64 tableType,
                                  quint64 tableId) override;

private:
    class Request;
    friend class ListRequest<CommentListGen, CommentDataDelegate>;
    void receive(const void *request, const CommentCollectionsPtr &list);
    void requestFailed(const void *request, const BaseData *loader);
    void fill(CommentListCell *cell, const Comment &comment);
    void contentHeightsChanged(const QHash<QString, double> &heights);

    PagedList<CommentPtr> m_comments{20};
    // The delegates of this round's requests, one each (see Request).
    QList<std::shared_ptr<Request>> m_requests;
    TableSource rows;
    TesseraAttributedLabelHeights m_contentHeights{
        this, [this](const QHash<QString, double> &heights) { contentHeightsChanged(heights); }};
};
