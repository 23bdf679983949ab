#include "CommentListGen.h"

#include "AppDelegate.h"
#include "CellParts.h"
#include "CommentListCell.h"
#include "CustomNavigationController.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "Images.h"
#include "Label.h"
#include "LoadingCover.h"
#include "Screen.h"
#include "TableView.h"
#include "TesseraAttributedLabel.h"
#include "View.h"
#include "ViewTag.h"

#include <limits>

namespace {
const QString kArial = QStringLiteral("ArialMT");

// The content is drawn and measured with this one font, so that a row is exactly as tall as
// its text.
QFont contentFont()
{
    return Fonts::named(kArial, 15);
}

// The content label sits 10 in from the card, which sits 5 in from the row.
constexpr double kContentInset = 30;
// Room above the content (name and date) and below it.
constexpr double kRowExtra = 40;
}

// The comment loader's answer does not say which request it answers: each request has a
// delegate of its own, which hands the answer or the failure on as that request's.
class CommentListGen::Request : public ListRequest<CommentListGen, CommentDataDelegate>
{
public:
    using ListRequest::ListRequest;
    void ReturnCommentCollections(const CommentCollectionsPtr &list, quint64, quint64) override { answered(list); }
};

CommentListGen::CommentListGen(QWidget *parent)
    : ListPage(parent)
{
    setObjectName(QStringLiteral("CommentListGen"));
    rows.answerFrom(this, tableViewOfComment);
}

void CommentListGen::viewDidLoad()
{
    cellHeights.clear();
    commentLoaded = false;
    buildTitleBar(QStringLiteral("评论"), customNavigationController);
    m_comments.clear();
    m_requests.clear();
    initTableView();
    initLoading();
    loadData();
}

void CommentListGen::initTableView()
{
    tableViewOfComment = addList(this, contentFrame(), &rows, Pull::DownAndUp);
    tableViewOfComment->setObjectName(QStringLiteral("tableViewOfComment"));
    tableViewOfComment->setSeparatorStyle(TableView::SeparatorStyle::None);
    tableViewOfComment->registerCellClass(QLatin1String(CellIdentifier), [](const QString &identifier) {
        auto *cell = new CommentListCell(identifier);
        CellParts::richText(cell->viewOfBack, contentFont(), 0x333333, ContentLabelTag);
        return cell;
    });

    labelEmpty = makeEmptyLabel(QStringLiteral("暂时还没有评论！"));
}

void CommentListGen::initLoading()
{
    // The whole page, title bar included, until the first answer.
    viewOfLoading = coverWholePage();
}

void CommentListGen::loadData()
{
    site = Site::fromConfig();
    quint64 tableId = 0;
    quint64 tableType = 0;
    if (AppDelegate *app = AppDelegate::shared()) {
        tableId = app->currentCommentTableId;
        tableType = app->currentCommentTableType;
    }
    if (titleBar().title)
        titleBar().title->setText(QStringLiteral("评论"));
    // A new loader per load; an answer still on its way to the previous one reaches the page too,
    // and takes its own page's place. Asked before the call: a stored page answers inside it.
    auto request = std::make_shared<Request>(this);
    m_requests.append(request);
    renewLoader(commentData, request.get());
    m_comments.asking(request.get());
    if (commentData->GetList(site, tableType, tableId, pageIndex(), pageSize(), true) != 0)
        m_comments.failed(request.get()); // nothing was sent
}

void CommentListGen::ReturnCommentCollections(const CommentCollectionsPtr &list, quint64, quint64)
{
    receive(nullptr, list);
}

void CommentListGen::receive(const void *request, const CommentCollectionsPtr &list)
{
    commentCollections = list;
    m_comments.receive(request, list ? list->ArrayList : QList<CommentPtr>());
    commentLoaded = true;
    finishLoaded();
}

void CommentListGen::requestFailed(const void *request, const BaseData *loader)
{
    dropRequest(m_comments, request, tableViewOfComment);
    ListPage::RequestFailed(loader);
}

void CommentListGen::finishLoaded()
{
    if (!commentLoaded)
        return;
    if (labelEmpty)
        labelEmpty->setVisible(arrayComment().isEmpty());
    finishLoading(tableViewOfComment);
}

void CommentListGen::headerRereshing()
{
    // A new round: what the earlier requests bring no longer counts.
    m_comments.restart();
    m_requests.clear();
    if (commentData)
        commentData->RemoveCacheDir();
    loadData();
    endPullLater(tableViewOfComment, PullEnd::Header, 1.0, true);
}

void CommentListGen::footerRereshing()
{
    m_comments.advance();
    loadData();
}

double CommentListGen::rowWidth() const
{
    return tableViewOfComment ? frameOf(tableViewOfComment).width() : Screen::width();
}

double CommentListGen::cellHeight(const CommentPtr &comment)
{
    if (!comment)
        return 0;
    const QString key = QString::number(comment->CommentId);
    const double stored = cellHeights.value(key, 0);
    if (stored != 0)
        return stored;
    // Measured as the row draws it: the row's font, at the content label's width.
    const QString content = comment->Content;
    const double height =
        m_contentHeights.measure(key, rowWidth() - kContentInset, [this, &content](TesseraAttributedLabel *measure) {
            measure->setFont(contentFont());
            updateLabel(measure, content);
        });
    cellHeights.insert(key, height);
    return height;
}

void CommentListGen::contentHeightsChanged(const QHash<QString, double> &heights)
{
    // Pictures that came late changed comments' heights: the rows take them.
    for (auto it = heights.constBegin(); it != heights.constEnd(); ++it)
        cellHeights.insert(it.key(), it.value());
    if (tableViewOfComment)
        tableViewOfComment->reloadData();
}

void CommentListGen::updateLabel(TesseraAttributedLabel *label, const QString &text)
{
    if (!label)
        return;
    label->setText(QString());
    label->appendHtml(text, Images::named(QStringLiteral("left1")));
}

int CommentListGen::tableViewNumberOfRowsInSection(TableView *, int) const
{
    return int(arrayComment().size());
}

double CommentListGen::tableViewHeightForRowAtIndexPath(TableView *, int row)
{
    const QList<CommentPtr> &comments = arrayComment();
    if (row < 0 || row >= comments.size())
        return kRowExtra;
    return cellHeight(comments.at(row)) + kRowExtra;
}

TableViewCell *CommentListGen::tableViewCellForRowAtIndexPath(TableView *tableView, int row)
{
    // New rows come from the table's factory (initTableView), with the content label added.
    auto *cell = TableSource::dequeueFilled<CommentListCell>(
        tableView, CellIdentifier, arrayComment(), row, [this](auto *made, const auto &comment) { fill(made, comment); });
    if (cell)
        tableViewWillDisplayCell(tableView, cell, row);
    return cell;
}

void CommentListGen::fill(CommentListCell *cell, const Comment &comment)
{
    if (!comment.Subject.isNull())
        cell->labelTitle->setText(comment.Subject);
    // A row comes back from the reuse queue holding another comment: what this one lacks is
    // emptied rather than left showing.
    TesseraAttributedLabel *content = contentLabelOf(cell);
    if (!comment.Content.isNull())
        updateLabel(content, comment.Content);
    else if (content)
        content->setText(QString());
    cell->labelShowDate->setText(comment.CreateDate.isValid() ? Format::GetTimeInfoWithDateString(comment.CreateDate)
                                                              : QString());
    cell->labelName->setText(comment.NickName.isEmpty() ? QStringLiteral("日报网友") : comment.NickName);
}

void CommentListGen::tableViewWillDisplayCell(TableView *tableView, CommentListCell *cell, int row)
{
    const double height = tableViewHeightForRowAtIndexPath(tableView, row);
    if (TesseraAttributedLabel *content = contentLabelOf(cell))
        content->setFrame(QRectF(10, 35, rowWidth() - kContentInset, height - kRowExtra));
    setFrame(cell->viewOfBack, QRectF(5, 5, Screen::width() - 10, height - 5));
}

TesseraAttributedLabel *CommentListGen::contentLabelOf(const TableViewCell *cell)
{
    const auto *row = qobject_cast<const CommentListCell *>(cell);
    return row ? CellParts::richTextOf(row->viewOfBack, ContentLabelTag) : nullptr;
}
