#include "CollectionView.h"

#include "Geometry.h"
#include "MainQueue.h"
#include "ScrollGesture.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

qint64 keyOf(const IndexPath &indexPath)
{
    return (qint64(indexPath.section) << 32) | quint32(indexPath.row);
}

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
    CollectionViewCell *cell = nullptr;
    QList<QPointer<CollectionViewCell>> &queue = m_reuseQueues[reuseIdentifier];
    while (!cell && !queue.isEmpty())
        cell = queue.takeLast();
    if (cell) {
        cell->prepareForReuse();
        setFrame(cell, frame);
    } else {
        const auto factory = m_factories.value(reuseIdentifier);
        if (!factory)
            return nullptr;
        cell = factory(frame);
        if (!cell)
            return nullptr;
        cell->setReuseIdentifier(reuseIdentifier);
        cell->hide();
        cell->setParent(contentView());
    }
    cell->m_fromQueue = true;
    cell->m_queueIdentifier = reuseIdentifier;
    m_lent.append(cell);
    return cell;
}

void CollectionView::takeBackLentCells(const CollectionViewCell *except)
{
    const QList<QPointer<CollectionViewCell>> lent = std::exchange(m_lent, {});
    for (const QPointer<CollectionViewCell> &cell : lent) {
        if (!cell || cell == except)
            continue;
        bool placed = false;
        for (const QPointer<CollectionViewCell> &visible : std::as_const(m_visible))
            placed = placed || visible == cell;
        if (!placed)
            retireCell(cell);
    }
}

void CollectionView::scheduleParkedCheck()
{
    MainQueue::postAfter(0.05, [this] {
        if (!m_parked.isEmpty() && QGuiApplication::mouseButtons() != Qt::NoButton)
            scheduleParkedCheck();
        else
            hideParkedCells();
    }, this);
}

void CollectionView::hideParkedCells()
{
    if (m_parked.isEmpty() || QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    for (const QPointer<CollectionViewCell> &cell : std::exchange(m_parked, {})) {
        bool placed = false;
        for (const QPointer<CollectionViewCell> &visible : std::as_const(m_visible))
            placed = placed || visible == cell;
        if (cell && !placed)
            cell->hide();
    }
}

void CollectionView::retireCell(CollectionViewCell *cell)
{
    if (!cell)
        return;
    if (QGuiApplication::mouseButtons() != Qt::NoButton && cell->isVisible()) {
        cell->move(cell->x(), -100000);
        if (m_parked.isEmpty())
            scheduleParkedCheck();
        m_parked.append(cell);
    } else {
        cell->hide();
    }
    if (m_pressedCell == cell)
        m_pressedCell.clear();
    if (cell->m_fromQueue) {
        QList<QPointer<CollectionViewCell>> &queue = m_reuseQueues[cell->m_queueIdentifier];
        if (!queue.contains(cell))
            queue.append(cell);
    } else {
        cell->deleteLater();
    }
}

void CollectionView::reloadData()
{
    if (m_laying) {
        m_reloadPending = true;
        return;
    }
    QPointer<CollectionView> self(this);
    m_loaded = true;
    for (const QPointer<CollectionViewCell> &cell : std::exchange(m_visible, {}))
        retireCell(cell);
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
    hideParkedCells();
    const QRectF visible(contentOffset(), QSizeF(size()));
    QList<CollectionViewLayoutAttributes> wanted;
    QSet<qint64> wantedKeys;
    if (!visible.isEmpty()) {
        for (const CollectionViewLayoutAttributes &attributes : m_layout->layoutAttributesForElementsInRect(visible)) {
            const IndexPath &indexPath = attributes.indexPath;
            if (indexPath.section != 0 || indexPath.row < 0 || indexPath.row >= m_itemCount
                || wantedKeys.contains(keyOf(indexPath)))
                continue;
            wanted.append(attributes);
            wantedKeys.insert(keyOf(indexPath));
        }
    }
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (!it.value() || !wantedKeys.contains(it.key())) {
            retireCell(it.value());
            it = m_visible.erase(it);
        } else {
            ++it;
        }
    }
    for (const CollectionViewLayoutAttributes &attributes : std::as_const(wanted)) {
        const qint64 key = keyOf(attributes.indexPath);
        CollectionViewCell *cell = m_visible.value(key);
        if (!cell) {
            CollectionViewDataSource *dataSource = m_dataSource.get();
            if (!dataSource)
                break;
            cell = dataSource->collectionViewCellForItemAtIndexPath(this, attributes.indexPath);
            if (!self)
                return;
            takeBackLentCells(cell);
            if (m_reloadPending) {
                retireCell(cell);
                break;
            }
            if (!cell)
                continue;
            for (auto it = m_visible.begin(); it != m_visible.end();)
                it = it.value() == cell ? m_visible.erase(it) : std::next(it);
            for (QList<QPointer<CollectionViewCell>> &queue : m_reuseQueues)
                queue.removeAll(cell);
            if (cell->parentWidget() != contentView())
                cell->setParent(contentView());
            cell->installEventFilter(this);
            m_visible.insert(key, cell);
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
    return m_visible.value(keyOf(indexPath));
}

IndexPath CollectionView::indexPathForCell(const CollectionViewCell *cell) const
{
    if (cell) {
        for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it)
            if (it.value() == cell)
                return IndexPath{int(it.key() >> 32), int(quint32(it.key()))};
    }
    return IndexPath{-1, -1};
}

QList<CollectionViewCell *> CollectionView::visibleCells() const
{
    QList<qint64> keys = m_visible.keys();
    std::sort(keys.begin(), keys.end());
    QList<CollectionViewCell *> cells;
    for (qint64 key : keys)
        if (CollectionViewCell *cell = m_visible.value(key))
            cells.append(cell);
    return cells;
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
    // As in the table: press and release on one item without a drag between them select it.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return ScrollView::eventFilter(watched, event);
    auto *cell = qobject_cast<CollectionViewCell *>(watched);
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (!cell || mouse->button() != Qt::LeftButton || indexPathForCell(cell).row < 0)
        return ScrollView::eventFilter(watched, event);
    if (type == QEvent::MouseButtonPress) {
        m_pressedCell = cell;
        m_pressGlobal = mouse->globalPosition();
        return false;
    }
    if (m_pressedCell != cell)
        return false;
    m_pressedCell.clear();
    const QPointF moved = mouse->globalPosition() - m_pressGlobal;
    const bool inside = cell->rect().contains(cell->mapFromGlobal(mouse->globalPosition()).toPoint());
    if (!inside || qAbs(moved.x()) >= ScrollGesture::SlopPoints || qAbs(moved.y()) >= ScrollGesture::SlopPoints)
        return false;
    selectItemAtIndexPath(indexPathForCell(cell));
    return true;
}
