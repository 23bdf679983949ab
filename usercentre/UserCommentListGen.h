#pragma once

#include "Comment.h"
#include "CommentCollections.h"
#include "CommentData.h"
#include "CommentDataDelegate.h"
#include "ListRequest.h"
#include "PagedList.h"
#include "Site.h"
#include "TableSource.h"
#include "UserInfo.h"
#include "UserListPage.h"

#include <QList>
#include <QPointer>
#include <memory>

class CommentListCell;
class Label;
class TableView;
class TableViewCell;

// "我的评论": the comments the logged-in user wrote, five a page, with pull-down and pull-up; a
// tap does nothing. Without a user the page shows a login button and loads its list when
// "ReloadUserCommentGen" tells of a login. Its controls carry their field names as object names.
class UserCommentListGen : public UserListPage, public CommentDataDelegate
{
    Q_OBJECT
public:
    explicit UserCommentListGen(QWidget *parent = nullptr);

    static constexpr const char *CellIdentifier = "Table_View_Cell";
    static constexpr double RowHeight = 100;

    // The page last asked for (1 at load), the page size (5) and the comments shown, in the
    // portal's order. Each answer takes its own page's place, whatever order answers come in.
    qint64 pageIndex() const { return qint64(m_comments.pageIndex()); }
    qint64 pageSize() const { return qint64(m_comments.pageSize()); }
    const QList<CommentPtr> &arrayUserComment() const { return m_comments.rows(); }

    QPointer<TableView> tableViewOfUserComment;
    QPointer<Label> labelEmpty;
    SitePtr site;
    CommentDataPtr commentData;
    CommentCollectionsPtr commentCollections;

    void initTableView();
    void loadData();
    void finishLoaded();
    void headerRereshing() override;
    void footerRereshing() override;

    int tableViewNumberOfRowsInSection(TableView *tableView, int section) const;
    double tableViewHeightForRowAtIndexPath(TableView *tableView, int row) const;
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *tableView, int row);

    // An answer that names no request of this page's: it counts as the current page.
    void ReturnCommentCollectionsOfUser(const CommentCollectionsPtr &commentCollections) override;

protected:
    void clearList() override;
    void startList() override;

private:
    class Request;
    friend class ListRequest<UserCommentListGen, CommentDataDelegate>;
    void receive(const void *request, const CommentCollectionsPtr &list);
    void requestFailed(const void *request, const BaseData *loader);
    void fill(CommentListCell *cell, const Comment &comment);

    PagedList<CommentPtr> m_comments{5};
    // The delegates of this round's requests, one each (see Request).
    QList<std::shared_ptr<Request>> m_requests;
    TableSource rows;
};
