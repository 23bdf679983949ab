/*
 * Implements a one-section collection view and its default flow layout. The layout turns the
 * view's item count and its own item size, spacing and insets into the content size and each
 * item's frame. The view loads the count from the data source, asks the layout which items meet
 * the visible rectangle, and places those cells through the shared reuse pool, building missing
 * ones through the data source. A tap on a placed cell reaches the delegate as a selection.
 */
#include "CollectionView.h"

#include "Geometry.h"

#include <QResizeEvent>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

using Cells = CellReusePool<CollectionViewCell>;

} // namespace

CollectionViewCell::CollectionViewCell(const QRectF &frame, QWidget *parent)
    : View(frame, parent)
{
}

// ---- CollectionViewFlowLayout ----

QSizeF CollectionViewFlowLayout::collectionViewContentSize() const
{
    // Length along the line is the insets plus count items plus count − 1 gaps: 3 vertical items
    // 50 high with spacing 10 and no insets give 170. Across the line it takes the view's own
    // size, or zero without a view.
    const int count = m_collectionView ? m_collectionView->numberOfItemsInSection(0) : 0;
    const double gaps = qMax(0, count - 1) * m_lineSpacing;
    if (m_direction == ScrollDirection::Horizontal) {
        const double height = m_collectionView ? m_collectionView->height() : 0;
        return QSizeF(m_inset.left() + count * m_itemSize.width() + gaps + m_inset.right(), height);
    }
    const double width = m_collectionView ? m_collectionView->width() : 0;
    return QSizeF(width, m_inset.top() + count * m_itemSize.height() + gaps + m_inset.bottom());
}

CollectionViewLayoutAttributes
CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(const IndexPath &indexPath) const
{
    // Item i starts i steps of item size plus spacing past the leading inset: vertical row 2, 50
    // high with spacing 10, starts at the top inset + 120. Only the row is read.
    const int i = indexPath.row;
    QPointF origin(m_inset.left(), m_inset.top());
    if (m_direction == ScrollDirection::Horizontal)
        origin.rx() += i * (m_itemSize.width() + m_lineSpacing);
    else
        origin.ry() += i * (m_itemSize.height() + m_lineSpacing);
    return {indexPath, QRectF(origin, m_itemSize)};
}

QList<CollectionViewLayoutAttributes>
CollectionViewFlowLayout::layoutAttributesForElementsInRect(const QRectF &rect) const
{
    QList<CollectionViewLayoutAttributes> result;
    const int count = m_collectionView ? m_collectionView->numberOfItemsInSection(0) : 0;
    if (count <= 0)
        return result;
    // Only the stretch of items along the line that can meet the rectangle is looked at.
    const bool horizontal = m_direction == ScrollDirection::Horizontal;
    const double step = horizontal ? m_itemSize.width() + m_lineSpacing : m_itemSize.height() + m_lineSpacing;
    const double start = horizontal ? rect.left() - m_inset.left() : rect.top() - m_inset.top();
    const double end = horizontal ? rect.right() - m_inset.left() : rect.bottom() - m_inset.top();
    int first = 0;
    int last = count - 1;
    // With a step of zero or less, every item is tested.
    if (step > 0) {
        // Finds the index range by division, widens it by one on each side and clamps it to the
        // items: step 60 and a rectangle from 130 to 430 with no inset give floor(2.17) − 1 = 1
        // through floor(7.17) + 1 = 8. The intersects test below drops the extra items.
        first = qBound(0, int(std::floor(start / step)) - 1, count - 1);
        last = qBound(0, int(std::floor(end / step)) + 1, count - 1);
    }
    for (int i = first; i <= last; ++i) {
        const CollectionViewLayoutAttributes attributes = layoutAttributesForItemAtIndexPath(IndexPath{0, i});
        if (attributes.frame.intersects(rect))
            result.append(attributes);
    }
    return result;
}

// ---- CollectionView ----

CollectionView::CollectionView(const QRectF &frame, CollectionViewFlowLayout *layout, QWidget *parent)
    : CellListView(parent)
    , m_layout(layout ? layout : new CollectionViewFlowLayout)
{
    m_layout->m_collectionView = this;
    setFrame(this, frame);
}

CollectionView::~CollectionView()
{
    m_layout->m_collectionView = nullptr;
}

void CollectionView::setDataSource(CollectionViewDataSource *dataSource)
{
    // A new data source is only marked here; its counts are asked at the next reloadData or layout
    // pass.
    m_dataSource.reset(dataSource);
    setNeedsLoad();
}

void CollectionView::setCollectionDelegate(CollectionViewDelegate *delegate)
{
    m_collectionDelegate.reset(delegate);
    setDelegate(delegate);
}

void CollectionView::registerCellClass(const QString &reuseIdentifier,
                                       std::function<CollectionViewCell *(const QRectF &frame)> factory)
{
    m_factories.insert(reuseIdentifier, std::move(factory));
}

CollectionViewCell *CollectionView::dequeueReusableCellWithReuseIdentifier(const QString &reuseIdentifier,
                                                                          const IndexPath &indexPath)
{
    // The frame is taken first, so that a new cell is built at it and a queued cell is moved to
    // it.
    const QRectF frame = m_layout->layoutAttributesForItemAtIndexPath(indexPath).frame;
    return m_cells.dequeue(
        reuseIdentifier, contentView(),
        [&]() -> CollectionViewCell * {
            // An unregistered identifier gives an empty function, so no cell is made and dequeue
            // returns nullptr.
            const auto factory = m_factories.value(reuseIdentifier);
            CollectionViewCell *cell = factory ? factory(frame) : nullptr;
            if (cell)
                cell->setReuseIdentifier(reuseIdentifier);
            return cell;
        },
        [&](CollectionViewCell *cell) { setFrame(cell, frame); });
}

bool CollectionView::loadData()
{
    QPointer<CollectionView> self(this);
    // Every placed cell is queued again or deleted, so the next layout builds each visible item
    // from the fresh data.
    m_cells.retireAllPlaced();
    m_itemCount = 0;
    if (CollectionViewDataSource *dataSource = m_dataSource.get()) {
        const int sections = dataSource->numberOfSectionsInCollectionView(this);
        // Each data source call may delete the view, so the QPointer is checked after each call
        // before any member is used.
        if (!self)
            return false;
        // The weak reference is read again after the first call. Only section 0 is asked for, and
        // a negative count becomes 0.
        if (sections > 0 && (dataSource = m_dataSource.get()))
            m_itemCount = qMax(0, dataSource->collectionViewNumberOfItemsInSection(this, 0));
        if (!self)
            return false;
    }
    setContentSize(m_layout->collectionViewContentSize());
    return true;
}

bool CollectionView::layoutCells()
{
    // The visible rectangle in content coordinates is the offset plus the view's size. An empty
    // one places nothing, so every placed cell is retired.
    const QRectF visible(contentOffset(), QSizeF(size()));
    QList<Placement> wanted;
    QSet<qint64> wantedKeys;
    if (!visible.isEmpty()) {
        for (const CollectionViewLayoutAttributes &attributes : m_layout->layoutAttributesForElementsInRect(visible)) {
            const IndexPath &indexPath = attributes.indexPath;
            // Skips positions beyond the loaded count and positions a layout repeats, so each item
            // is placed once.
            if (!isItem(indexPath) || wantedKeys.contains(Cells::keyOf(indexPath)))
                continue;
            wanted.append({indexPath, attributes.frame});
            wantedKeys.insert(Cells::keyOf(indexPath));
        }
    }
    return placeCells(m_cells, wanted, [this](const IndexPath &indexPath) {
        return m_dataSource->collectionViewCellForItemAtIndexPath(this, indexPath);
    });
}

void CollectionView::willEndDragging(const QPointF &velocity, QPointF *targetContentOffset)
{
    *targetContentOffset = m_layout->targetContentOffsetForProposedContentOffset(*targetContentOffset, velocity);
}

void CollectionView::resizeEvent(QResizeEvent *event)
{
    // Recomputes the content size for the new bounds only on a loaded view whose layout asks for
    // it; the flow layout's default never does.
    if (isLoaded() && m_layout->shouldInvalidateLayoutForBoundsChange(QRectF(contentOffset(), QSizeF(event->size()))))
        setContentSize(m_layout->collectionViewContentSize());
    ScrollView::resizeEvent(event);
}

int CollectionView::numberOfItemsInSection(int section) const
{
    return section == 0 ? m_itemCount : 0;
}

bool CollectionView::isItem(const IndexPath &indexPath) const
{
    return indexPath.section == 0 && indexPath.row >= 0 && indexPath.row < m_itemCount;
}

CollectionViewCell *CollectionView::cellForItemAtIndexPath(const IndexPath &indexPath) const
{
    if (!isItem(indexPath))
        return nullptr;
    return m_cells.cellAt(indexPath);
}

IndexPath CollectionView::indexPathForCell(const CollectionViewCell *cell) const
{
    return m_cells.indexPathOf(cell);
}

QList<CollectionViewCell *> CollectionView::visibleCells() const
{
    return m_cells.placedCells();
}

void CollectionView::scrollToItemAtIndexPath(const IndexPath &indexPath, ScrollPosition position, bool animated)
{
    if (!isItem(indexPath))
        return;
    const QRectF frame = m_layout->layoutAttributesForItemAtIndexPath(indexPath).frame;
    double x = contentOffset().x();
    // For an item spanning 100 to 150 in a 300-wide view, Centered gives 125 − 150 = −25, Left
    // gives 100 and Right gives −150. The result is then clamped between minus the left inset and
    // the maximum offset, and the vertical offset is kept.
    switch (position) {
    case ScrollPosition::CenteredHorizontally:
        x = frame.center().x() - width() / 2.0;
        break;
    case ScrollPosition::Left:
        x = frame.left();
        break;
    case ScrollPosition::Right:
        x = frame.right() - width();
        break;
    }
    const QMarginsF inset = contentInset();
    const double maxX = qMax(0.0, contentSize().width() - width()) + inset.right();
    setContentOffset(QPointF(qBound(-inset.left(), x, maxX), contentOffset().y()), animated);
}

void CollectionView::selectItemAtIndexPath(const IndexPath &indexPath)
{
    if (!isItem(indexPath))
        return;
    if (CollectionViewDelegate *delegate = m_collectionDelegate.get())
        delegate->collectionViewDidSelectItemAtIndexPath(this, indexPath);
}

bool CollectionView::eventFilter(QObject *watched, QEvent *event)
{
    // A tap on an item selects it.
    const std::optional<bool> stop
        = m_cells.touch(watched, event, [this](const IndexPath &indexPath) { selectItemAtIndexPath(indexPath); });
    // Events the pool leaves alone, such as moves or presses that are not on placed cells, go on
    // to the scroll view's filter.
    return stop ? *stop : ScrollView::eventFilter(watched, event);
}
