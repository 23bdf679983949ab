/*
 * Pages the home page's client columns sideways, one column per pager page, using only three
 * tables. The three list containers move along the content: the one in currentLoadMode sits under
 * the resting page and the others on the pages beside it, each refilled through loadData. The
 * scroll callbacks record the offset at drag start, at release and at rest, and from those three
 * they pick moveLeft, moveRight or opening the menu. Rows, sliders and the column each table shows
 * are kept per table tag 1 to 3.
 */
#include "HomeColumnPager.h"

#include "DocumentNewsListCell.h"
#include "Geometry.h"
#include "ImageView.h"
#include "Images.h"
#include "ListPage.h"
#include "MainQueue.h"
#include "Screen.h"
#include "TableView.h"
#include "View.h"

HomeColumnPager::HomeColumnPager()
{
    for (qint64 tag = 1; tag <= 3; ++tag) {
        auto rows = std::make_unique<NewsListSource>(QStringLiteral("DocumentNewsListCell%1").arg(tag),
                                                     NewsRowStyle::homeColumns());
        // Rows are read from rows(tag) on every call, so a refilled list shows on the next reload.
        rows->documents = [this, tag]() -> const QList<DocumentNewsPtr> & { return this->rows(tag); };
        // The source's own cell factory is captured by value before it is replaced; calling the
        // member instead would call this wrapper again. Each built row then goes to rowBuilt when
        // that is set.
        rows->cell = [this, make = rows->cell](TableView *table, int row) -> TableViewCell * {
            TableViewCell *built = make(table, row);
            if (built && rowBuilt)
                rowBuilt(built);
            return built;
        };
        m_rows[tag - 1] = std::move(rows);
    }
}

void HomeColumnPager::setRowHandlers(std::function<bool()> hasSlider,
                                     std::function<TableViewCell *(qint64 tag)> sliderRow,
                                     std::function<void(qint64 tag, int documentIndex)> selectDocument)
{
    for (qint64 tag = 1; tag <= 3; ++tag) {
        NewsListSource &rows = *m_rows[tag - 1];
        // Which tables get a slider row follows the current column, for all three.
        rows.hasSlider = hasSlider;
        // The tag is bound in, so one page-wide handler knows which table is asking.
        rows.sliderRow = [sliderRow, tag] { return sliderRow(tag); };
        rows.selectDocument = [selectDocument, tag](int index) { selectDocument(tag, index); };
    }
}

void HomeColumnPager::setSiteUrl(const QString &siteUrl)
{
    for (const auto &rows : m_rows)
        rows->siteUrl = siteUrl;
}

void HomeColumnPager::build(ListPage *page, QWidget *contentView, int columnCount)
{
    const double W = Screen::width();
    const double H = Screen::height();
    const double T = Screen::pick(44, 40, 35);
    const double B = Screen::pick(45, 40, 35);
    const double S = Screen::statusBarHeight();
    // The pager is made once. With H 667, T 44, S 20 and B 45 both frames are 558 high; the
    // isSystem7 one starts at y 64 and the other at 44.
    if (!scrollViewOfRoot) {
        scrollViewOfRoot = new ScrollView(contentView);
        scrollViewOfRoot->setObjectName(QStringLiteral("scrollViewOfRoot"));
        setFrame(scrollViewOfRoot,
                 Screen::isSystem7() ? QRectF(0, T + S, W, H - T - S - B) : QRectF(0, T, W, H - T - B - 20));
        scrollViewOfRoot->setTag(PagerTag);
        scrollViewOfRoot->setPagingEnabled(true);
        scrollViewOfRoot->setShowsHorizontalScrollIndicator(false);
        scrollViewOfRoot->setDelegate(this);
        scrollViewOfRoot->setAutoFillBackground(true);
        scrollViewOfRoot->setPalette(QPalette(Qt::white));
        scrollViewOfRoot->show();
    }
    const double h = frameOf(scrollViewOfRoot).height();
    // Content width is one screen per column and is reset on each call: five columns at W 375 give
    // 1875.
    scrollViewOfRoot->setContentSize(QSizeF(W * columnCount, h));

    // Table 1 starts at 0, table 3 in the middle at W on black, and table 2 at 2W.
    const struct
    {
        QPointer<View> *container;
        QPointer<TableView> *table;
        qint64 tag;
        double x;
        QColor colour;
    } lists[] = {{&viewOfList1, &tableView1, 1, 0, Qt::white},
                 {&viewOfList3, &tableView3, 3, W, Qt::black},
                 {&viewOfList2, &tableView2, 2, 2 * W, Qt::white}};
    for (const auto &spec : lists) {
        // An existing container is skipped together with its table, so build can run again for a
        // new column count.
        if (*spec.container)
            continue;
        auto *box = new View(QRectF(spec.x, 0, W, h), scrollViewOfRoot->contentView());
        box->setObjectName(QStringLiteral("viewOfList%1").arg(spec.tag));
        box->setBackgroundColor(spec.colour);
        box->show();
        *spec.container = box;
        TableView *list = page->addList(box, QRectF(0, 0, W, H - T - S - B), m_rows[spec.tag - 1].get(),
                                        ListPage::Pull::DownAndUp);
        list->setObjectName(QStringLiteral("tableView%1").arg(spec.tag));
        list->setTag(spec.tag);
        list->setSeparatorStyle(TableView::SeparatorStyle::None);
        list->setScrollEnabled(true);
        for (const char *identifier : {"DocumentNewsListCell1", "DocumentNewsListCell2", "DocumentNewsListCell3"}) {
            list->registerCellClass(QLatin1String(identifier), [](const QString &reuse) -> TableViewCell * {
                return new DocumentNewsListCell(reuse);
            });
        }
        list->show();
        *spec.table = list;
    }
    placeColumnPlaceholders();
}

QRectF HomeColumnPager::coverFrame() const
{
    // This is the resting page in content coordinates, or an empty rectangle before build.
    if (!scrollViewOfRoot)
        return QRectF();
    return QRectF(scrollViewOfRoot->contentOffset().x(), 0, Screen::width(), frameOf(scrollViewOfRoot).height());
}

TableView *HomeColumnPager::table(qint64 tag) const
{
    return tag == 1 ? tableView1 : tag == 2 ? tableView2 : tag == 3 ? tableView3 : nullptr;
}

View *HomeColumnPager::container(qint64 tag) const
{
    return tag == 1 ? viewOfList1 : tag == 2 ? viewOfList2 : tag == 3 ? viewOfList3 : nullptr;
}

QList<DocumentNewsPtr> &HomeColumnPager::rows(qint64 tag)
{
    // There is no empty case here: any tag other than 1 or 2 gives table 3's list, and slider does
    // the same.
    return tag == 1 ? arrayList1 : tag == 2 ? arrayList2 : arrayList3;
}

PicSliderCollectionsPtr &HomeColumnPager::slider(qint64 tag)
{
    return tag == 1 ? picSliderCollections1 : tag == 2 ? picSliderCollections2 : picSliderCollections3;
}

void HomeColumnPager::showColumn(qint64 tableTag, qint64 columnTag)
{
    if (tableTag < 1 || tableTag > 3)
        return;
    // Records which column the table shows, for keepSlider, and gives the table that column's kept
    // slider, or an empty value when none is kept.
    m_columnOfTable[tableTag - 1] = columnTag;
    slider(tableTag) = m_sliderOfColumn.value(columnTag);
}

QList<qint64> HomeColumnPager::keepSlider(qint64 columnTag, const PicSliderCollectionsPtr &items)
{
    // The slider is kept for the column and copied into each table now showing it; the returned
    // tags name the tables that changed.
    m_sliderOfColumn.insert(columnTag, items);
    QList<qint64> replaced;
    for (qint64 tag = 1; tag <= 3; ++tag) {
        if (m_columnOfTable[tag - 1] == columnTag) {
            slider(tag) = items;
            replaced.append(tag);
        }
    }
    return replaced;
}

qint64 HomeColumnPager::tableTagOfLoadMode(qint64 loadMode) const
{
    // Tags 1 to 3 pass through. Anything below 1 means the current table when that is 1 or 2, and
    // table 3 otherwise; anything above 3 gives 0. loadMode 0 with table 2 current gives 2.
    if (loadMode >= 1 && loadMode <= 3)
        return loadMode;
    if (loadMode < 1)
        return (currentLoadMode == 1 || currentLoadMode == 2) ? currentLoadMode : 3;
    return 0;
}

void HomeColumnPager::move(qint64 tag, double x)
{
    if (View *box = container(tag)) {
        const QRectF frame = frameOf(box);
        setFrame(box, QRectF(x, frame.y(), frame.width(), frame.height()));
    }
}

ClientColumnPtr HomeColumnPager::turnTo(qint64 tag, double x, double oldX, qint64 position)
{
    // The old current table moves before currentLoadMode is overwritten. With no column at
    // position, both have still moved and the new tag is current; the null return tells the caller
    // to skip its neighbour.
    move(tag, x);
    move(currentLoadMode, oldX);
    currentLoadMode = tag;
    const ClientColumnPtr column = columnAt(position);
    if (!column)
        return nullptr;
    becameCurrent(column, position);
    loadData(column, column->CurrentIndex, currentLoadMode);
    return column;
}

void HomeColumnPager::loadNeighbour(qint64 tag, qint64 position)
{
    move(tag, Screen::width() * position);
    if (const ClientColumnPtr column = columnAt(position))
        loadData(column, column->CurrentIndex, tag);
}

void HomeColumnPager::closeMenuIfOpen()
{
    if (menuIsOpen())
        openOrCloseMenu();
}

void HomeColumnPager::placeColumnPlaceholders()
{
    if (!scrollViewOfRoot)
        return;
    const QRectF pager = frameOf(scrollViewOfRoot);
    const double W = Screen::width();
    const double w = pager.width();
    // shown is the page at the view's left edge; the pages before and after it get placeholders
    // too.
    const qint64 shown = qint64(scrollViewOfRoot->contentOffset().x() / W);
    for (qint64 position = shown - 1; position <= shown + 1; ++position) {
        const ClientColumnPtr column = columnAt(position);
        // Each column index gets one placeholder for the life of the pager, and positions without
        // a column are skipped.
        if (!column || m_placeholders.contains(column->CurrentIndex))
            continue;
        m_placeholders.insert(column->CurrentIndex);
        auto *placeholder = new ImageView(scrollViewOfRoot->contentView());
        // The placeholder is a square half the pager wide, centred in the column's page: with W
        // and w 375, column 2 gets x 843.75 and a 187.5-point side.
        setFrame(placeholder, QRectF(w / 4 + W * column->CurrentIndex, pager.height() / 2 - w / 4, w / 2, w / 2));
        placeholder->setImage(Images::named(QStringLiteral("loading3")));
        placeholder->show();
        placeholder->lower();
    }
}

void HomeColumnPager::scrollViewDidScroll(ScrollView *scrollView)
{
    if (scrollView == scrollViewOfRoot)
        placeColumnPlaceholders();
}

void HomeColumnPager::scrollViewWillBeginDragging(ScrollView *scrollView)
{
    if (scrollView->tag() == PagerTag && scrollView == scrollViewOfRoot)
        startContentOffsetX = float(scrollView->contentOffset().x());
}

void HomeColumnPager::scrollViewWillEndDragging(ScrollView *scrollView, const QPointF &, QPointF *targetContentOffset)
{
    if (scrollView->tag() != PagerTag || scrollView != scrollViewOfRoot)
        return;
    willEndContentOffsetX = float(scrollView->contentOffset().x());
    // With the menu open, a drag to the left only closes the menu (moveLeft): the pager glides
    // back to the current column rather than resting on the next, so that the list shown stays
    // the one of the column the bar marks and the page refreshes.
    if (targetContentOffset && willEndContentOffsetX > startContentOffsetX && menuIsOpen())
        if (View *current = container(currentLoadMode))
            targetContentOffset->setX(frameOf(current).x());
}

void HomeColumnPager::scrollViewDidEndDecelerating(ScrollView *scrollView)
{
    if (scrollView->tag() != PagerTag || scrollView != scrollViewOfRoot)
        return;
    endContentOffsetX = float(scrollView->contentOffset().x());
    const float a = endContentOffsetX;
    const float b = willEndContentOffsetX;
    const float c = startContentOffsetX;
    // a is the rest offset, b the offset at release and c the offset at drag start. Falling
    // offsets such as c 750, b 700 and a 375 give moveRight, and any rise at release gives
    // moveLeft. A release more than 60 points past the left edge, when neither applies, opens a
    // closed menu.
    if (a < b && b < c) {
        moveRight();
        closeMenuIfOpen();
    } else if (b > c) {
        moveLeft();
        closeMenuIfOpen();
    } else if (b < -60 && !menuIsOpen()) {
        openOrCloseMenu();
    }
}

void HomeColumnPager::moveLeft()
{
    // switching runs before the menu check, so it also runs when the swipe only closes the menu.
    switching();
    if (menuIsOpen()) {
        openOrCloseMenu();
        return;
    }
    if (!scrollViewOfRoot)
        return;
    const double W = Screen::width();
    const double X = scrollViewOfRoot->contentOffset().x();
    const qint64 j = qint64(X / W);
    // lastX is the offset of the last page: five columns at W 375 give 1500. Past it nothing
    // switches, and on it no right neighbour is loaded.
    const double lastX = scrollViewOfRoot->contentSize().width() - W;
    if (j * W > lastX)
        return;
    // The old right neighbour becomes current; the old current table its left neighbour.
    const ClientColumnPtr column = turnTo(rightNeighbourOf(currentLoadMode), X, X - W, j);
    if (column && j * W < lastX) // the old left neighbour goes right
        loadNeighbour(rightNeighbourOf(currentLoadMode), column->CurrentIndex + 1);
}

void HomeColumnPager::moveRight()
{
    switching();
    if (!scrollViewOfRoot)
        return;
    const double W = Screen::width();
    const double X = scrollViewOfRoot->contentOffset().x();
    const qint64 j = qint64(X / W);
    // The old left neighbour becomes current; the old current table its right neighbour.
    const ClientColumnPtr column = turnTo(leftNeighbourOf(currentLoadMode), X, X + W, j);
    // There is no upper bound check here, and on page 0 no left neighbour is loaded.
    if (column && j >= 1) // the old right neighbour goes left
        loadNeighbour(leftNeighbourOf(currentLoadMode), column->CurrentIndex - 1);
}

void HomeColumnPager::clickOfTopColumn(const ClientColumnPtr &clientColumn, QObject *context)
{
    switching();
    if (!clientColumn)
        return;
    const double W = Screen::width();
    // The pager jumps without animation to the column's page, and the current table follows it
    // there, loads, and starts its header spinner.
    const qint64 index = clientColumn->CurrentIndex;
    if (scrollViewOfRoot)
        scrollViewOfRoot->setContentOffset(QPointF(W * index, 0), false);
    move(currentLoadMode, W * index);
    loadData(clientColumn, index, currentLoadMode);
    if (TableView *current = table(currentLoadMode))
        current->headerBeginRefreshing();
    if (index >= 1)
        loadNeighbour(leftNeighbourOf(currentLoadMode), index - 1);
    // Neighbours load only where a column exists: the left one from index 1 up, and the right one
    // when columnAt finds the next column.
    if (columnAt(index + 1))
        loadNeighbour(rightNeighbourOf(currentLoadMode), index + 1);

    // Three seconds later, with context, every table reloads and the current table's spinners
    // stop. currentLoadMode is read then, so after a switch in between, the newer current table is
    // the one that stops.
    MainQueue::postAfter(
        3.0,
        [this] {
            for (qint64 tag = 1; tag <= 3; ++tag)
                if (TableView *each = table(tag))
                    each->reloadData();
            if (TableView *current = table(currentLoadMode)) {
                current->headerEndRefreshing();
                current->footerEndRefreshing();
            }
        },
        context);
}
