#include "CollectionView.h"

#include "Geometry.h"

#include <QResizeEvent>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <utility>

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
    if (step > 0) {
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
    : ScrollView(parent)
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
    m_dataSource.reset(dataSource);
    m_loaded = false;
}

void CollectionView::setCollectionDelegate(CollectionViewDelegate *delegate)
{
    m_collectionDelegate.reset(delegate);
    setDelegate(delegate);
}

void CollectionView::setBackgroundColor(const QColor &color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
    setAutoFillBackground(color.isValid() && color.alpha() > 0);
}

void CollectionView::registerCellClass(const QString &reuseIdentifier,
                                       std::function<CollectionViewCell *(const QRectF &frame)> factory)
{
    m_factories.insert(reuseIdentifier, std::move(factory));
}

CollectionViewCell *CollectionView::dequeueReusableCellWithReuseIdentifier(const QString &reuseIdentifier,
                                                                          const IndexPath &indexPath)
{
    const QRectF frame = m_layout->layoutAttributesForItemAtIndexPath(indexPath).frame;
    return m_cells.dequeue(
        reuseIdentifier, contentView(),
        [&]() -> CollectionViewCell * {
            const auto factory = m_factories.value(reuseIdentifier);
            CollectionViewCell *cell = factory ? factory(frame) : nullptr;
            if (cell)
                cell->setReuseIdentifier(reuseIdentifier);
            return cell;
        },
        [&](CollectionViewCell *cell) { setFrame(cell, frame); });
}

void CollectionView::reloadData()
{
    if (m_laying) {
        m_reloadPending = true;
        return;
    }
    QPointer<CollectionView> self(this);
    m_loaded = true;
    m_cells.retireAllPlaced();
    m_itemCount = 0;
    if (CollectionViewDataSource *dataSource = m_dataSource.get()) {
        const int sections = dataSource->numberOfSectionsInCollectionView(this);
        if (!self)
            return;
        if (sections > 0 && (dataSource = m_dataSource.get()))
            m_itemCount = qMax(0, dataSource->collectionViewNumberOfItemsInSection(this, 0));
        if (!self)
            return;
    }
    setContentSize(m_layout->collectionViewContentSize());
    // Content that shrank below the offset comes back to its end, unless a finger holds it.
    if (!isDragging()) {
        const QMarginsF inset = contentInset();
        const QPointF maxOffset(qMax(0.0, contentSize().width() - width()) + inset.right(),
                                qMax(0.0, contentSize().height() - height()) + inset.bottom());
        const QPointF offset = contentOffset();
        if (offset.x() > maxOffset.x() || offset.y() > maxOffset.y())
            setContentOffset(QPointF(qMin(offset.x(), maxOffset.x()), qMin(offset.y(), maxOffset.y())));
    }
    layoutItems();
}

void CollectionView::layoutItems()
{
    if (m_laying) {
        m_layoutPending = true;
        return;
    }
    if (!m_loaded && m_dataSource) {
        reloadData();
        return;
    }
    QPointer<CollectionView> self(this);
    m_laying = true;
    const QRectF visible(contentOffset(), QSizeF(size()));
    QList<CollectionViewLayoutAttributes> wanted;
    QSet<qint64> wantedKeys;
    if (!visible.isEmpty()) {
        for (const CollectionViewLayoutAttributes &attributes : m_layout->layoutAttributesForElementsInRect(visible)) {
            const IndexPath &indexPath = attributes.indexPath;
            if (indexPath.section != 0 || indexPath.row < 0 || indexPath.row >= m_itemCount
                || wantedKeys.contains(Cells::keyOf(indexPath)))
                continue;
            wanted.append(attributes);
            wantedKeys.insert(Cells::keyOf(indexPath));
        }
    }
    m_cells.retirePlacedExcept(wantedKeys);
    for (const CollectionViewLayoutAttributes &attributes : std::as_const(wanted)) {
        CollectionViewCell *cell = m_cells.cellAt(attributes.indexPath);
        if (!cell) {
            CollectionViewDataSource *dataSource = m_dataSource.get();
            if (!dataSource)
                break;
            cell = dataSource->collectionViewCellForItemAtIndexPath(this, attributes.indexPath);
            if (!self)
                return;
            m_cells.takeBackLent(cell);
            if (m_reloadPending) {
                m_cells.retire(cell);
                break;
            }
            if (!cell)
                continue;
            m_cells.place(attributes.indexPath, cell, contentView(), this);
        }
        setFrame(cell, attributes.frame);
        cell->show();
    }
    m_laying = false;
    if (std::exchange(m_reloadPending, false)) {
        m_layoutPending = false;
        reloadData();
    } else if (std::exchange(m_layoutPending, false)) {
        layoutItems();
    }
}

void CollectionView::layoutSubviews()
{
    layoutItems();
}

void CollectionView::willEndDragging(const QPointF &velocity, QPointF *targetContentOffset)
{
    *targetContentOffset = m_layout->targetContentOffsetForProposedContentOffset(*targetContentOffset, velocity);
}

void CollectionView::resizeEvent(QResizeEvent *event)
{
    if (m_loaded && m_layout->shouldInvalidateLayoutForBoundsChange(QRectF(contentOffset(), QSizeF(event->size()))))
        setContentSize(m_layout->collectionViewContentSize());
    ScrollView::resizeEvent(event);
}

void CollectionView::showEvent(QShowEvent *event)
{
    ScrollView::showEvent(event);
    if (!m_loaded && m_dataSource)
        reloadData();
}

int CollectionView::numberOfItemsInSection(int section) const
{
    return section == 0 ? m_itemCount : 0;
}

CollectionViewCell *CollectionView::cellForItemAtIndexPath(const IndexPath &indexPath) const
{
    if (indexPath.section != 0 || indexPath.row < 0 || indexPath.row >= m_itemCount)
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
    if (indexPath.section != 0 || indexPath.row < 0 || indexPath.row >= m_itemCount)
        return;
    const QRectF frame = m_layout->layoutAttributesForItemAtIndexPath(indexPath).frame;
    double x = contentOffset().x();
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
    if (indexPath.section != 0 || indexPath.row < 0 || indexPath.row >= m_itemCount)
        return;
    if (CollectionViewDelegate *delegate = m_collectionDelegate.get())
        delegate->collectionViewDidSelectItemAtIndexPath(this, indexPath);
}

bool CollectionView::eventFilter(QObject *watched, QEvent *event)
{
    // A tap on an item selects it.
    const std::optional<bool> stop
        = m_cells.touch(watched, event, [this](const IndexPath &indexPath) { selectItemAtIndexPath(indexPath); });
    return stop ? *stop : ScrollView::eventFilter(watched, event);
}
