// Column switching: the pager's swipes, the ring of three tables, the top column bar.
#include "DefaultGenV2.h"

#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "Label.h"
#include "MainQueue.h"
#include "Screen.h"
#include "TopNavUICollectionViewCell.h"

// Tags 1, 2 and 3 form a ring: the left neighbour of 1 is 2, of 2 is 3 and of 3 is 1, and any
// other tag also gives 1.
qint64 DefaultGenV2::leftNeighbourOf(qint64 tableTag)
{
    return tableTag == 1 ? 2 : tableTag == 2 ? 3 : 1;
}

// The inverse of leftNeighbourOf, so that for each tag t from 1 to 3,
// rightNeighbourOf(leftNeighbourOf(t)) is t. The right neighbour of 1 is 3, of 3 is 2 and of 2 is
// 1.
qint64 DefaultGenV2::rightNeighbourOf(qint64 tableTag)
{
    return tableTag == 1 ? 3 : tableTag == 2 ? 1 : 2;
}

void DefaultGenV2::moveContainer(qint64 tableTag, double x)
{
    // Only x changes, and a tag without a container is ignored.
    if (View *container = listContainer(tableTag)) {
        const QRectF frame = frameOf(container);
        setFrame(container, QRectF(x, frame.y(), frame.width(), frame.height()));
    }
}

bool DefaultGenV2::turnTo(qint64 tableTag, double x, double oldX, qint64 position)
{
    // The old current table is moved before currentLoadMode is overwritten, because that field is
    // what names it. When no column exists at position, both tables have still moved and the new
    // tag is already current; false tells the caller to skip its neighbour.
    moveContainer(tableTag, x);
    moveContainer(currentLoadMode, oldX);
    currentLoadMode = tableTag;
    const ClientColumnPtr column = columnAt(position);
    if (!column)
        return false;
    clientColumnOfCurrent = column;
    scrollTopBarLater(int(position));
    loadData(column, column->CurrentIndex, currentLoadMode);
    return true;
}

void DefaultGenV2::loadNeighbour(qint64 tableTag, qint64 position)
{
    // The container moves to the page of position even when no column exists there; only the load
    // is skipped.
    moveContainer(tableTag, Screen::width() * position);
    if (const ClientColumnPtr column = columnAt(position))
        loadData(column, column->CurrentIndex, tableTag);
}

void DefaultGenV2::closeMenuIfOpen()
{
    if (customView && customView->isOpen)
        customView->openOrClose();
}

void DefaultGenV2::scrollTopBarLater(int item)
{
    // This runs a tenth of a second later with this page as context, and the strip may be gone by
    // then. Reloading after centring repaints the titles, so the mark follows
    // clientColumnOfCurrent.
    MainQueue::postAfter(
        0.1,
        [this, item] {
            if (!collectionViewOfNav)
                return;
            collectionViewOfNav->scrollToItemAtIndexPath(IndexPath{0, item},
                                                         CollectionView::ScrollPosition::CenteredHorizontally, true);
            collectionViewOfNav->reloadData();
        },
        this);
}

void DefaultGenV2::scrollViewDidScroll(ScrollView *scrollView)
{
    // Switching is decided only when the pager comes to rest, not while it scrolls.
    Q_UNUSED(scrollView);
}

void DefaultGenV2::scrollViewWillBeginDragging(ScrollView *scrollView)
{
    if (scrollView->tag() != PagerTag || scrollView != scrollViewOfRoot)
        return;
    startContentOffsetX = float(scrollView->contentOffset().x());
}

void DefaultGenV2::scrollViewWillEndDragging(ScrollView *scrollView, const QPointF &velocity,
                                             QPointF *targetContentOffset)
{
    Q_UNUSED(velocity);
    Q_UNUSED(targetContentOffset);
    if (scrollView->tag() != PagerTag || scrollView != scrollViewOfRoot)
        return;
    willEndContentOffsetX = float(scrollView->contentOffset().x());
}

void DefaultGenV2::scrollViewDidEndDecelerating(ScrollView *scrollView)
{
    if (scrollView->tag() != PagerTag || scrollView != scrollViewOfRoot)
        return;
    endContentOffsetX = float(scrollView->contentOffset().x());
    const float a = endContentOffsetX;
    const float b = willEndContentOffsetX;
    const float c = startContentOffsetX;
    // a is the resting offset, b the offset when the finger lifts and c the offset at drag start.
    // An offset that falls and keeps falling shows the column on the left: with c 750, b 700 and a
    // 375 this gives moveRight. Any rise at release gives moveLeft. When neither applies and the
    // release was more than 60 points past the left edge, the menu opens.
    if (a < b && b < c) {
        moveRight();
        closeMenuIfOpen();
    } else if (b > c) {
        moveLeft();
        closeMenuIfOpen();
    } else if (b < -60) {
        if (customView && !customView->isOpen)
            customView->openOrClose();
    }
}

void DefaultGenV2::moveLeft()
{
    // The page number resets for the column about to show. With the menu open, the swipe only
    // closes it and no table moves.
    pageIndexOfCurrent = 1;
    if (customView && customView->isOpen) {
        customView->openOrClose();
        return;
    }
    if (!scrollViewOfRoot)
        return;
    const double W = Screen::width();
    const double X = scrollViewOfRoot->contentOffset().x();
    // j is the page at rest: W 375 and X 750 give 2. A page past the last one, at content width
    // minus W, switches nothing, and on the last page no right neighbour is loaded.
    const qint64 j = qint64(X / W);
    if (j * W > scrollViewOfRoot->contentSize().width() - W)
        return;

    // The old right neighbour becomes current; the old current table its left neighbour.
    if (!turnTo(rightNeighbourOf(currentLoadMode), X, X - W, j))
        return;
    if (j * W < scrollViewOfRoot->contentSize().width() - W) // the old left neighbour goes right
        loadNeighbour(rightNeighbourOf(currentLoadMode), clientColumnOfCurrent->CurrentIndex + 1);
}

void DefaultGenV2::moveRight()
{
    // Unlike moveLeft, an open menu does not stop the switch; scrollViewDidEndDecelerating closes
    // it afterwards.
    pageIndexOfCurrent = 1;
    if (!scrollViewOfRoot)
        return;
    const double W = Screen::width();
    const double X = scrollViewOfRoot->contentOffset().x();
    const qint64 j = qint64(X / W);

    // The old left neighbour becomes current; the old current table its right neighbour.
    if (!turnTo(leftNeighbourOf(currentLoadMode), X, X + W, j))
        return;
    if (j >= 1) // the old right neighbour goes left
        loadNeighbour(leftNeighbourOf(currentLoadMode), clientColumnOfCurrent->CurrentIndex - 1);
}

void DefaultGenV2::clickOfTopColumn(const ClientColumnPtr &clientColumn)
{
    pageIndexOfCurrent = 1;
    if (!clientColumn)
        return;
    const double W = Screen::width();
    clientColumnOfCurrent = clientColumn;
    // The pager jumps without animation to the column's page. The current table follows it there,
    // loads, and starts its pull-down spinner.
    const qint64 index = clientColumn->CurrentIndex;
    if (scrollViewOfRoot)
        scrollViewOfRoot->setContentOffset(QPointF(W * index, 0), false);

    moveContainer(currentLoadMode, W * index);
    loadData(clientColumn, index, currentLoadMode);
    if (TableView *current = table(currentLoadMode))
        current->headerBeginRefreshing();

    // With no collections the count is 0, so no right neighbour is loaded.
    const int columnCount = clientColumnCollections ? int(clientColumnCollections->ArrayList.size()) : 0;
    if (index >= 1)
        loadNeighbour(leftNeighbourOf(currentLoadMode), index - 1);
    if (index < columnCount - 1)
        loadNeighbour(rightNeighbourOf(currentLoadMode), index + 1);

    // Three seconds later all three tables reload. currentLoadMode is read at that moment, so
    // after another switch in between, it is the newer current table whose spinners stop.
    MainQueue::postAfter(
        3.0,
        [this] {
            for (TableView *each : {table(1), table(2), table(3)}) {
                if (each)
                    each->reloadData();
            }
            if (TableView *current = table(currentLoadMode)) {
                current->headerEndRefreshing();
                current->footerEndRefreshing();
            }
        },
        this);
}

void DefaultGenV2::btnClickOfClientColumn(Button *sender)
{
    Q_UNUSED(sender);
    closeMenuIfOpen();
}

void DefaultGenV2::switchClientColumn()
{
    if (tableViewOfLeftChannel)
        tableViewOfLeftChannel->setParent(nullptr);
    if (imageleft1)
        imageleft1->setParent(nullptr);
}

int DefaultGenV2::numberOfSectionsInCollectionView(CollectionView *collectionView)
{
    Q_UNUSED(collectionView);
    return 1;
}

int DefaultGenV2::collectionViewNumberOfItemsInSection(CollectionView *collectionView, int section)
{
    Q_UNUSED(collectionView);
    Q_UNUSED(section);
    return clientColumnCollections ? int(clientColumnCollections->ArrayList.size()) : 0;
}

CollectionViewCell *DefaultGenV2::collectionViewCellForItemAtIndexPath(CollectionView *collectionView,
                                                                       const IndexPath &indexPath)
{
    auto *cell = static_cast<TopNavUICollectionViewCell *>(
        collectionView->dequeueReusableCellWithReuseIdentifier(QStringLiteral("COL_VIEW_CELL"), indexPath));
    if (!cell)
        return nullptr;
    const ClientColumnPtr column = columnAt(indexPath.row);
    // A position with no column leaves the cell as dequeued, unfilled.
    if (!column)
        return cell;
    cell->labelTitle->setText(column->ClientColumnName);
    // Matching is by ClientColumnId, so another object for the same column still counts as
    // current.
    const bool current = clientColumnOfCurrent && clientColumnOfCurrent->ClientColumnId == column->ClientColumnId;
    cell->labelTitle->setTextColor(Format::GetColorWithHex(current ? 0xE03E3C : 0x000000));
    // Three sizes are picked by screen, and the current title is two points larger in each.
    const double size = current ? Screen::pick(21, 19, 17) : Screen::pick(19, 17, 15);
    cell->labelTitle->setFont(Fonts::named(QStringLiteral("ArialMT"), size));
    return cell;
}

void DefaultGenV2::collectionViewDidSelectItemAtIndexPath(CollectionView *collectionView, const IndexPath &indexPath)
{
    Q_UNUSED(collectionView);
    const ClientColumnPtr column = columnAt(indexPath.row);
    if (!column)
        return;
    // clickOfTopColumn also sets the current column and resets pageIndexOfCurrent; the bar then
    // centres the tapped title.
    clientColumnOfCurrent = column;
    clickOfTopColumn(column);
    scrollTopBarLater(indexPath.row);
}
