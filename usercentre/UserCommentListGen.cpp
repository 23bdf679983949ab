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
class UserCommentListGen::Request : public CommentDataDelegate
{
public:
    explicit Request(UserCommentListGen *page)
        : m_page(page)
    {
    }
    void ReturnCommentCollectionsOfUser(const CommentCollectionsPtr &list) override { m_page->receive(this, list); }
    void RequestFailed(const BaseData *loader) override { m_page->requestFailed(this, loader); }

private:
    UserCommentListGen *m_page;
};

UserCommentListGen::UserCommentListGen(QWidget *parent)
    : ListPage(parent)
{
    setObjectName(QStringLiteral("UserCommentListGen"));
    rows.count = [this] { return tableViewNumberOfRowsInSection(tableViewOfUserComment, 0); };
    rows.height = [this](int row) { return tableViewHeightForRowAtIndexPath(tableViewOfUserComment, row); };
    rows.cell = [this](TableView *table, int row) { return tableViewCellForRowAtIndexPath(table, row); };
    // A tap on a comment does nothing.
}

void UserCommentListGen::viewDidLoad()
{
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("ReloadUserCommentGen"),
                                                    [this](const QVariantMap &) { receivedNotify(); });
    customNavigationController = qobject_cast<CustomNavigationController *>(navigationController());
    buildTitleBar(QStringLiteral("我的评论"));
    m_comments.clear();
    m_requests.clear();
    loadUserInfo();
}

void UserCommentListGen::receivedNotify()
{
    loadUserInfo();
}

void UserCommentListGen::loadUserInfo()
{
    userInfo = UserCentreLogin::showForUser(this, btnLogin, [this] { btnLoginClick(); });
    if (userInfo) {
        initLoading();
        initTableView();
        loadData();
    }
}

void UserCommentListGen::btnLoginClick()
{
    UserCentreRoutes::openUserLoginGen(this, 4);
}

void UserCommentListGen::initLoading()
{
    const QRectF whole(0, 0, Screen::width(), Screen::height());
    viewOfLoading = cover(whole);
    showCover(this, whole);
}

void UserCommentListGen::initTableView()
{
    if (tableViewOfUserComment)
        return;
    const double W = Screen::width();
    tableViewOfUserComment = addList(this, contentFrame(), &rows, Pull::DownAndUp);
    tableViewOfUserComment->setObjectName(QStringLiteral("tableViewOfUserComment"));
    tableViewOfUserComment->setSeparatorStyle(TableView::SeparatorStyle::None);
    tableViewOfUserComment->registerCellClass(QLatin1String(CellIdentifier), [W](const QString &identifier) {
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
    tableViewOfUserComment->show();

    labelEmpty = new Label(QRectF(0, 300, W, 50), this);
    labelEmpty->setObjectName(QStringLiteral("labelEmpty"));
    labelEmpty->setFont(Fonts::named(QStringLiteral("ArialMT"), 19));
    labelEmpty->setTextColor(Format::GetColorWithHex(0x666666));
    labelEmpty->setAlignment(Qt::AlignCenter);
    labelEmpty->setText(QStringLiteral("暂时还没有评论！"));
    labelEmpty->hide();
    if (viewOfLoading && viewOfLoading->isShown())
        viewOfLoading->raise();
}

void UserCommentListGen::loadData()
{
    site = Site::fromConfig();
    commentData = std::make_shared<CommentData>();
    auto request = std::make_shared<Request>(this);
    m_requests.append(request);
    commentData->delegate.reset(request.get());
    // Asked before the call: a stored page answers inside it.
    m_comments.asking(request.get());
    if (commentData->GetListOfUser(site, userInfo, pageIndex(), pageSize(), true) != 0)
        m_comments.failed(request.get()); // nothing was sent
}

void UserCommentListGen::headerRereshing()
{
    // A new round: what the earlier requests bring no longer counts.
    m_comments.restart();
    m_requests.clear();
    if (commentData)
        commentData->RemoveCacheDir();
    loadData();
}

void UserCommentListGen::footerRereshing()
{
    m_comments.advance();
    loadData();
}

void UserCommentListGen::ReturnCommentCollectionsOfUser(const CommentCollectionsPtr &list)
{
    receive(nullptr, list);
}

void UserCommentListGen::receive(const void *request, const CommentCollectionsPtr &list)
{
    commentCollections = list;
    if (list)
        m_comments.receive(request, list->ArrayList);
    else
        m_comments.failed(request);
    finishLoaded();
}

void UserCommentListGen::requestFailed(const void *request, const BaseData *loader)
{
    // A page that waited behind the failed one shows now.
    if (m_comments.failed(request) && tableViewOfUserComment)
        tableViewOfUserComment->reloadData();
    ListPage::RequestFailed(loader);
}

void UserCommentListGen::finishLoaded()
{
    if (labelEmpty) {
        labelEmpty->setVisible(arrayUserComment().isEmpty());
        labelEmpty->raise();
    }
    finishLoading(tableViewOfUserComment);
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
    auto *cell =
        qobject_cast<CommentListCell *>(tableView->dequeueReusableCellWithIdentifier(QLatin1String(CellIdentifier)));
    const QList<CommentPtr> &comments = arrayUserComment();
    if (cell && row >= 0 && row < comments.size() && comments.at(row))
        fill(cell, *comments.at(row));
    return cell;
}

void UserCommentListGen::fill(CommentListCell *cell, const Comment &comment)
{
    cell->labelTitle->setText(comment.Subject);
    // Plain text: the portal's markup is taken out rather than rendered.
    cell->labelContent->setText(Format::filterHTML(comment.Content));
    cell->labelShowDate->setText(Format::GetTimeInfoWithDateString(comment.CreateDate));
    cell->labelName->setText(comment.NickName);
}
