#pragma once

#include "Comment.h"
#include "CommentCollections.h"
#include "CommentData.h"
#include "CommentDataDelegate.h"
#include "ListPage.h"
#include "Site.h"
#include "TableSource.h"
#include "UserInfo.h"

#include <QList>
#include <QPointer>

class Button;
class CommentListCell;
class CustomNavigationController;
class Label;
class LoadingCover;
class TableView;
class TableViewCell;

// "我的评论": the comments the logged-in user wrote, five a page, with pull-down and pull-up; a
// tap does nothing. Without a user the page shows a login button and loads its list when
// "ReloadUserCommentGen" tells of a login. Its controls carry their field names as object names.
class UserCommentListGen : public ListPage, public CommentDataDelegate
{
    Q_OBJECT
public:
    explicit UserCommentListGen(QWidget *parent = nullptr);

    static constexpr const char *CellIdentifier = "Table_View_Cell";
    static constexpr double RowHeight = 100;

    qint64 pageIndex = 0;
    qint64 pageSize = 0;
    QPointer<CustomNavigationController> customNavigationController;
    QPointer<LoadingCover> viewOfLoading;
    QPointer<TableView> tableViewOfUserComment;
    QPointer<Label> labelEmpty;
    UserInfoPtr userInfo;
    SitePtr site;
    CommentDataPtr commentData;
    CommentCollectionsPtr commentCollections;
    QList<CommentPtr> arrayUserComment;
    QPointer<Button> btnLogin;

    void viewDidLoad() override;
    void loadUserInfo();
    void btnLoginClick();
    void initLoading();
    void initTableView();
    void loadData();
    void finishLoaded();
    void headerRereshing();
    void footerRereshing();
    void pullDown() override { headerRereshing(); }
    void pullUp() override { footerRereshing(); }
    void receivedNotify();

    int tableViewNumberOfRowsInSection(TableView *tableView, int section) const;
    double tableViewHeightForRowAtIndexPath(TableView *tableView, int row) const;
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *tableView, int row);

    void ReturnCommentCollectionsOfUser(const CommentCollectionsPtr &commentCollections) override;

private:
    void fill(CommentListCell *cell, const Comment &comment);
    TableSource rows;
};
