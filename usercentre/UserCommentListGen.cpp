/*
 * Shows the logged-in user's comments page by page. Each loadData makes a Request delegate of its
 * own, records it with m_comments before asking commentData, and the delegate brings the answer
 * back to receive or requestFailed, which fill that request's page or drop it. headerRereshing
 * starts a new round with no earlier delegates and no stored pages, while footerRereshing moves on
 * to the next page. The table reads its count and its cells from m_comments through rows, and fill
 * writes one comment into a reused cell.
 */
#include "UserCommentListGen.h"

#include "Button.h"
#include "CommentListCell.h"
#include "CustomNavigationController.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "Label.h"
#include "LoadingCover.h"
#include "NotificationCenter.h"
#include "Screen.h"
#include "TableView.h"
#include "TesseraAttributedLabel.h"
#include "UserCentreLogin.h"
#include "UserCentreRoutes.h"
#include "UserData.h"
#include "View.h"

// The comment loader's answer does not say which request it answers: each request has a
// delegate of its own, which hands the answer or the failure on as that request's.
class UserCommentListGen::Request : public ListRequest<UserCommentListGen, CommentDataDelegate>
{
public:
    using ListRequest::ListRequest;
    // The list goes on as this request's own, so receive can give it the place of the page this
    // request asked for rather than the page asked for last.
    void ReturnCommentCollectionsOfUser(const CommentCollectionsPtr &list) override { answered(list); }
};

UserCommentListGen::UserCommentListGen(QWidget *parent)
    : UserListPage(QStringLiteral("我的评论"), QStringLiteral("ReloadUserCommentGen"), parent)
{
    setObjectName(QStringLiteral("UserCommentListGen"));
    // rows is bound before the table exists; initTableView makes the table later.
    rows.answerFrom(this, tableViewOfUserComment);
    // A tap on a comment does nothing.
}

void UserCommentListGen::clearList()
{
    // The shown comments and this round's delegates are dropped together, as headerRereshing also
    // does.
    m_comments.clear();
    m_requests.clear();
}

void UserCommentListGen::startList()
{
    initTableView();
    loadData();
}

void UserCommentListGen::initTableView()
{
    // The table is made once; a later start keeps it and its rows.
    if (tableViewOfUserComment)
        return;
    // Cells are laid out for the screen width taken when the table is made.
    const double W = Screen::width();
    tableViewOfUserComment = addRowList(
        this, contentFrame(), &rows, Pull::DownAndUp, "tableViewOfUserComment", CellIdentifier,
        [W](const QString &identifier) {
            auto *cell = new CommentListCell(identifier);
            // The row shows the comment's subject and its text as plain text on its card.
            setFrame(cell->viewOfBack, QRectF(5, 5, W - 10, RowHeight - 5));
            setFrame(cell->labelTitle, QRectF(10, 30, W - 30, 20));
            cell->labelTitle->setFont(Fonts::named(QStringLiteral("Arial-BoldMT"), 15));
            cell->labelTitle->setTextColor(Format::GetColorWithHex(0x333333));
            cell->labelTitle->show();
            cell->labelContent->setFrame(QRectF(10, 52, W - 30, 38));
            cell->labelContent->setFont(Fonts::named(QStringLiteral("ArialMT"), 14));
            cell->labelContent->setTextColor(Format::GetColorWithHex(0x666666));
            cell->labelContent->setNumberOfLines(2);
            cell->labelContent->show();
            return cell;
        });
    labelEmpty = makeEmptyLabel(QStringLiteral("暂时还没有评论！"));
    // The loading cover is lifted back above the table just added, so it is not hidden behind it.
    if (viewOfLoading && viewOfLoading->isShown())
        viewOfLoading->raise();
}

void UserCommentListGen::loadData()
{
    // The site is read again from the configuration on every load.
    site = Site::fromConfig();
    auto request = std::make_shared<Request>(this);
    m_requests.append(request);
    renewLoader(commentData, request.get());
    // Asked before the call: a stored page answers inside it.
    m_comments.asking(request.get());
    // A non-zero return means the loader refused; the request is already counted as asking, so it
    // must be closed here.
    if (commentData->GetListOfUser(site, userInfo, pageIndex(), pageSize(), true) != 0)
        m_comments.failed(request.get()); // nothing was sent
}

void UserCommentListGen::headerRereshing()
{
    // A new round: what the earlier requests bring no longer counts.
    m_comments.restart();
    m_requests.clear();
    // commentData is still null before the first load, so there is no stored page to clear.
    if (commentData)
        commentData->RemoveCacheDir();
    loadData();
}

void UserCommentListGen::footerRereshing()
{
    // The page index moves on first, because loadData reads pageIndex when it asks.
    m_comments.advance();
    loadData();
}

void UserCommentListGen::ReturnCommentCollectionsOfUser(const CommentCollectionsPtr &list)
{
    receive(nullptr, list);
}

void UserCommentListGen::receive(const void *request, const CommentCollectionsPtr &list)
{
    // The last answer is kept even when it is null.
    commentCollections = list;
    // A null list counts as that request's failure.
    if (list)
        m_comments.receive(request, list->ArrayList);
    else
        m_comments.failed(request);
    finishLoaded();
}

void UserCommentListGen::requestFailed(const void *request, const BaseData *loader)
{
    // The failed request's page is given up in m_comments before the base page handles the
    // loader's failure.
    dropRequest(m_comments, request, tableViewOfUserComment);
    ListPage::RequestFailed(loader);
}

void UserCommentListGen::finishLoaded()
{
    // The empty label stands in for the table when no comment is held.
    finishLoading(tableViewOfUserComment, labelEmpty, arrayUserComment().isEmpty());
}

int UserCommentListGen::tableViewNumberOfRowsInSection(TableView *, int) const
{
    return int(arrayUserComment().size());
}

double UserCommentListGen::tableViewHeightForRowAtIndexPath(TableView *, int) const
{
    return RowHeight;
}

TableViewCell *UserCommentListGen::tableViewCellForRowAtIndexPath(TableView *tableView, int row)
{
    return TableSource::dequeueFilled<CommentListCell>(tableView, CellIdentifier, arrayUserComment(), row,
                                                       [this](auto *cell, const auto &comment) { fill(cell, comment); });
}

void UserCommentListGen::fill(CommentListCell *cell, const Comment &comment)
{
    cell->labelTitle->setText(comment.Subject);
    // Plain text: the portal's markup is taken out rather than rendered.
    cell->labelContent->setText(Format::filterHTML(comment.Content));
    // The raw CreateDate string is turned into a time text for display.
    cell->labelShowDate->setText(Format::GetTimeInfoWithDateString(comment.CreateDate));
    cell->labelName->setText(comment.NickName);
}
