#include "CommentListGen.h"

#include "AppDelegate.h"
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

CommentListGen::CommentListGen(QWidget *parent)
    : ListPage(parent)
{
    setObjectName(QStringLiteral("CommentListGen"));
    rows.count = [this] { return tableViewNumberOfRowsInSection(tableViewOfComment, 0); };
    rows.height = [this](int row) { return tableViewHeightForRowAtIndexPath(tableViewOfComment, row); };
    rows.cell = [this](TableView *table, int row) { return tableViewCellForRowAtIndexPath(table, row); };
}

void CommentListGen::viewDidLoad()
{
    cellHeights.clear();
    commentLoaded = false;
    pageIndex = 1;
    pageSize = 20;
    customNavigationController = qobject_cast<CustomNavigationController *>(navigationController());
    buildTitleBar(QStringLiteral("评论"));
    arrayComment.clear();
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
        auto *content = new TesseraAttributedLabel(QRect(), cell->viewOfBack);
        content->setFont(contentFont());
        content->setTextColor(Format::GetColorWithHex(0x333333));
        setViewTag(content, ContentLabelTag);
        return cell;
    });

    labelEmpty = new Label(QRectF(0, 300, Screen::width(), 50), this);
    labelEmpty->setObjectName(QStringLiteral("labelEmpty"));
    labelEmpty->setFont(Fonts::named(kArial, 19));
    labelEmpty->setTextColor(Format::GetColorWithHex(0x666666));
    labelEmpty->setAlignment(Qt::AlignCenter);
    labelEmpty->setText(QStringLiteral("暂时还没有评论！"));
    labelEmpty->hide();
}

void CommentListGen::initLoading()
{
    // The whole page, title bar included, until the first answer.
    const QRectF whole(0, 0, Screen::width(), Screen::height());
    viewOfLoading = cover(whole);
    showCover(this, whole);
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
    // A new loader per load; an answer still on its way to the previous one reaches the page too.
    commentData = std::make_shared<CommentData>();
    commentData->delegate.reset(static_cast<CommentDataDelegate *>(this));
    commentData->GetList(site, tableType, tableId, pageIndex, pageSize, true);
}

void CommentListGen::ReturnCommentCollections(const CommentCollectionsPtr &list, quint64, quint64)
{
    commentCollections = list;
    if (pageIndex == 1)
        arrayComment.clear();
    if (list)
        arrayComment.append(list->ArrayList);
    commentLoaded = true;
    finishLoaded();
}

void CommentListGen::finishLoaded()
{
    if (!commentLoaded)
        return;
    if (labelEmpty)
        labelEmpty->setVisible(arrayComment.isEmpty());
    finishLoading(tableViewOfComment);
}

void CommentListGen::headerRereshing()
{
    pageIndex = 1;
    if (commentData)
        commentData->RemoveCacheDir();
    loadData();
    endPullLater(tableViewOfComment, PullEnd::Header, 1.0, true);
}

void CommentListGen::footerRereshing()
{
    ++pageIndex;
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
    return int(arrayComment.size());
}

double CommentListGen::tableViewHeightForRowAtIndexPath(TableView *, int row)
{
    if (row < 0 || row >= arrayComment.size())
        return kRowExtra;
    return cellHeight(arrayComment.at(row)) + kRowExtra;
}

TableViewCell *CommentListGen::tableViewCellForRowAtIndexPath(TableView *tableView, int row)
{
    // New rows come from the table's factory (initTableView), with the content label added.
    auto *cell =
        qobject_cast<CommentListCell *>(tableView->dequeueReusableCellWithIdentifier(QLatin1String(CellIdentifier)));
    if (!cell)
        return nullptr;
    if (row >= 0 && row < arrayComment.size() && arrayComment.at(row))
        fill(cell, *arrayComment.at(row));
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
    if (!row || !row->viewOfBack)
        return nullptr;
    for (auto *label : row->viewOfBack->findChildren<TesseraAttributedLabel *>(Qt::FindDirectChildrenOnly))
        if (viewTag(label) == ContentLabelTag)
            return label;
    return nullptr;
}
