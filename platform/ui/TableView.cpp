#include "TableView.h"

#include "Geometry.h"
#include "MainQueue.h"
#include "RefreshControl.h"
#include "ScrollGesture.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

qint64 keyOf(const IndexPath &indexPath)
{
    return (qint64(indexPath.section) << 32) | quint32(indexPath.row);
}

// Lies over the rows and draws the lines between them; it lets every touch through.
class PaintOverlay : public QWidget
{
public:
    PaintOverlay(QWidget *parent, std::function<void(QPainter &)> paint)
        : QWidget(parent)
        , m_paint(std::move(paint))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_paint(painter);
    }

private:
    std::function<void(QPainter &)> m_paint;
};

double sanitizedHeight(double height)
{
    return std::isfinite(height) && height > 0 ? height : 0;
}

} // namespace

TableViewCell::TableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : View(parent)
    , m_reuseIdentifier(reuseIdentifier)
{
}

TableView::TableView(const QRectF &frame, QWidget *parent)
    : ScrollView(parent)
{
    setFrame(this, frame);
    setBackgroundColor(Qt::white);
    m_separatorOverlay = new PaintOverlay(this, [this](QPainter &painter) {
        if (m_separatorStyle != SeparatorStyle::SingleLine || m_slots.size() < 2)
            return;
        // A hairline under every row but the last, inset on the left as the rows' text is.
        const double offsetY = contentOffset().y();
        painter.setPen(QPen(QColor(0xE0, 0xE0, 0xE0), 1));
        for (const TableViewCell *cell : visibleCells()) {
            const int index = slotIndex(indexPathForCell(cell));
            if (index < 0 || index + 1 >= m_slots.size())
                continue;
            const RowSlot &slot = m_slots[index];
            const int y = int(std::floor(slot.top + slot.height - offsetY)) - 1;
            painter.drawLine(15, y, width(), y);
        }
    });
    m_separatorOverlay->setGeometry(rect());
    m_separatorOverlay->show();
}

TableView::~TableView() = default;

void TableView::setDataSource(TableViewDataSource *dataSource)
{
    m_dataSource.reset(dataSource);
    m_loaded = false; // loaded at the next layout unless reloadData comes first
}

void TableView::setTableDelegate(TableViewDelegate *delegate)
{
    m_tableDelegate.reset(delegate);
    setDelegate(delegate);
}

void TableView::setSeparatorStyle(SeparatorStyle style)
{
    m_separatorStyle = style;
    if (m_separatorOverlay)
        m_separatorOverlay->update();
}

void TableView::setBackgroundColor(const QColor &color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
    setAutoFillBackground(color.isValid() && color.alpha() > 0);
}

void TableView::registerCellClass(const QString &reuseIdentifier,
                                  std::function<TableViewCell *(const QString &reuseIdentifier)> factory)
{
    m_factories.insert(reuseIdentifier, std::move(factory));
}

TableViewCell *TableView::dequeueReusableCellWithIdentifier(const QString &reuseIdentifier)
{
    TableViewCell *cell = nullptr;
    QList<QPointer<TableViewCell>> &queue = m_reuseQueues[reuseIdentifier];
    while (!cell && !queue.isEmpty())
        cell = queue.takeLast();
    if (cell) {
        cell->prepareForReuse();
    } else {
        const auto factory = m_factories.value(reuseIdentifier);
        if (!factory)
            return nullptr;
        cell = factory(reuseIdentifier);
        if (!cell)
            return nullptr;
        cell->hide();
        cell->setParent(contentView());
    }
    cell->m_fromQueue = true;
    cell->m_queueIdentifier = reuseIdentifier;
    m_lent.append(cell);
    return cell;
}

void TableView::takeBackLentCells(const TableViewCell *except)
{
    // Rows dequeued for something else than a place in the table (a height measured by
    // building the row) return to their queue once the call that took them is over.
    const QList<QPointer<TableViewCell>> lent = std::exchange(m_lent, {});
    for (const QPointer<TableViewCell> &cell : lent) {
        if (!cell || cell == except)
            continue;
        bool placed = false;
        for (const QPointer<TableViewCell> &visible : std::as_const(m_visible))
            placed = placed || visible == cell;
        if (!placed)
            retireCell(cell);
    }
}

void TableView::scheduleParkedCheck()
{
    MainQueue::postAfter(0.05, [this] {
        if (!m_parked.isEmpty() && QGuiApplication::mouseButtons() != Qt::NoButton)
            scheduleParkedCheck();
        else
            hideParkedCells();
    }, this);
}

void TableView::hideParkedCells()
{
    if (m_parked.isEmpty() || QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    for (const QPointer<TableViewCell> &cell : std::exchange(m_parked, {})) {
        bool placed = false;
        for (const QPointer<TableViewCell> &visible : std::as_const(m_visible))
            placed = placed || visible == cell;
        if (cell && !placed)
            cell->hide();
    }
}

void TableView::retireCell(TableViewCell *cell)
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
        QList<QPointer<TableViewCell>> &queue = m_reuseQueues[cell->m_queueIdentifier];
        if (!queue.contains(cell))
            queue.append(cell);
    } else {
        // Made by the data source for this one row: nothing will ask for it again.
        cell->deleteLater();
    }
}

void TableView::askHeights()
{
    QPointer<TableView> self(this);
    m_slots.clear();
    m_sectionFirst.clear();
    m_rowCounts.clear();
    int sections = 0;
    if (TableViewDataSource *dataSource = m_dataSource.get())
        sections = qMax(0, dataSource->numberOfSectionsInTableView(this));
    for (int section = 0; section < sections; ++section) {
        TableViewDataSource *dataSource = m_dataSource.get();
        const int rows = dataSource ? qMax(0, dataSource->tableViewNumberOfRowsInSection(this, section)) : 0;
        m_rowCounts.append(rows);
    }
    m_heightsWidth = width();
    double y = 0;
    for (int section = 0; section < m_rowCounts.size(); ++section) {
        m_sectionFirst.append(m_slots.size());
        for (int row = 0; row < m_rowCounts[section]; ++row) {
            const IndexPath indexPath{section, row};
            double height = 44;
            if (TableViewDelegate *delegate = m_tableDelegate.get()) {
                height = sanitizedHeight(delegate->tableViewHeightForRowAtIndexPath(this, indexPath));
                if (!self)
                    return;
                takeBackLentCells();
            }
            m_slots.append({indexPath, y, height});
            y += height;
        }
    }
    m_rowsHeight = y;
}

void TableView::placeHeaderAndFooter()
{
    m_headerHeight = 0;
    if (m_headerView) {
        m_headerHeight = sanitizedHeight(frameOf(m_headerView).height());
        setFrame(m_headerView, QRectF(0, 0, width(), m_headerHeight));
    }
    double footerHeight = 0;
    if (m_footerView) {
        footerHeight = sanitizedHeight(frameOf(m_footerView).height());
        setFrame(m_footerView, QRectF(0, m_headerHeight + m_rowsHeight, width(), footerHeight));
    }
    setContentSize(QSizeF(width(), m_headerHeight + m_rowsHeight + footerHeight));
}

void TableView::reloadData()
{
    if (m_laying) {
        // Asked from inside a data source call: done once that layout pass is over.
        m_reloadPending = true;
        return;
    }
    QPointer<TableView> self(this);
    m_laying = true;
    m_loaded = true;
    for (const QPointer<TableViewCell> &cell : std::exchange(m_visible, {}))
        retireCell(cell);
    askHeights();
    if (!self)
        return;
    placeHeaderAndFooter();
    m_laying = false;

    // Content that shrank below the offset comes back to its end, unless a finger holds it.
    if (!isDragging()) {
        const QMarginsF inset = contentInset();
        const double maxY = qMax(0.0, contentSize().height() - height()) + inset.bottom();
        if (contentOffset().y() > maxY)
            setContentOffset(QPointF(contentOffset().x(), maxY));
    }
    layoutSubviews();
}

void TableView::layoutRows()
{
    if (m_laying) {
        m_layoutPending = true;
        return;
    }
    if (!m_loaded && m_dataSource) {
        reloadData();
        return;
    }
    QPointer<TableView> self(this);
    m_laying = true;
    hideParkedCells();
    const double offsetY = contentOffset().y();
    const double top = offsetY - m_headerHeight;
    const double bottom = top + height();

    // The rows that meet the visible band: the first one by bisection, then in order.
    const auto first = std::partition_point(m_slots.cbegin(), m_slots.cend(), [top](const RowSlot &slot) {
        const double end = slot.top + slot.height;
        return end < top || (end == top && slot.height > 0);
    });
    QList<const RowSlot *> wanted;
    for (auto it = first; it != m_slots.cend() && it->top < bottom && height() > 0; ++it)
        wanted.append(&*it);
    QSet<qint64> wantedKeys;
    for (const RowSlot *slot : wanted)
        wantedKeys.insert(keyOf(slot->indexPath));

    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (!it.value() || !wantedKeys.contains(it.key())) {
            retireCell(it.value());
            it = m_visible.erase(it);
        } else {
            ++it;
        }
    }

    for (const RowSlot *slot : wanted) {
        const qint64 key = keyOf(slot->indexPath);
        TableViewCell *cell = m_visible.value(key);
        if (!cell) {
            TableViewDataSource *dataSource = m_dataSource.get();
            if (!dataSource)
                break;
            const IndexPath indexPath = slot->indexPath;
            const int slotNumber = int(slot - m_slots.constData());
            cell = dataSource->tableViewCellForRowAtIndexPath(this, indexPath);
            if (!self)
                return;
            takeBackLentCells(cell);
            if (cell)
                ++m_cellsBuilt;
            if (m_reloadPending || slotNumber >= m_slots.size() || !(m_slots[slotNumber].indexPath == indexPath)) {
                // The rows changed under us; the pending reload places them.
                retireCell(cell);
                break;
            }
            if (!cell)
                continue;
            // The same row object may come back for another position, or out of a queue.
            for (auto it = m_visible.begin(); it != m_visible.end();)
                it = it.value() == cell ? m_visible.erase(it) : std::next(it);
            for (QList<QPointer<TableViewCell>> &queue : m_reuseQueues)
                queue.removeAll(cell);
            if (cell->parentWidget() != contentView())
                cell->setParent(contentView());
            cell->installEventFilter(this);
            m_visible.insert(key, cell);
        }
        setFrame(cell, QRectF(0, m_headerHeight + slot->top, width(), slot->height));
        cell->show();
    }
    m_laying = false;
    if (m_separatorOverlay) {
        m_separatorOverlay->setGeometry(rect());
        m_separatorOverlay->raise();
        m_separatorOverlay->update();
    }
    if (std::exchange(m_reloadPending, false)) {
        m_layoutPending = false;
        reloadData();
    } else if (std::exchange(m_layoutPending, false)) {
        layoutRows();
    }
}

void TableView::relayoutVisible()
{
    placeHeaderAndFooter();
    layoutSubviews();
}

void TableView::layoutSubviews()
{
    layoutRows();
    if (m_refreshHeader)
        m_refreshHeader->scrollViewDidScroll();
    if (m_refreshFooter)
        m_refreshFooter->scrollViewDidScroll();
}

void TableView::willEndDragging(const QPointF &velocity, QPointF *targetContentOffset)
{
    Q_UNUSED(velocity);
    // A control that starts refreshing on this release keeps itself in sight.
    if (m_refreshHeader && !m_refreshHeader->isRefreshing()) {
        m_refreshHeader->scrollViewDidEndDragging();
        if (m_refreshHeader && m_refreshHeader->isRefreshing())
            targetContentOffset->setY(-contentInset().top());
    }
    if (m_refreshFooter && !m_refreshFooter->isRefreshing()) {
        m_refreshFooter->scrollViewDidEndDragging();
        if (m_refreshFooter && m_refreshFooter->isRefreshing())
            targetContentOffset->setY(qMax(0.0, contentSize().height() - height()) + contentInset().bottom());
    }
}

void TableView::resizeEvent(QResizeEvent *event)
{
    // Heights may follow the width: ask again when it changed since they were asked.
    if (m_loaded && width() != m_heightsWidth && !m_laying) {
        QPointer<TableView> self(this);
        m_laying = true;
        for (const QPointer<TableViewCell> &cell : std::exchange(m_visible, {}))
            retireCell(cell);
        askHeights();
        if (!self)
            return;
        m_laying = false;
    }
    placeHeaderAndFooter();
    ScrollView::resizeEvent(event);
}

void TableView::showEvent(QShowEvent *event)
{
    ScrollView::showEvent(event);
    if (!m_loaded && m_dataSource)
        reloadData();
}

int TableView::numberOfRowsInSection(int section) const
{
    return section >= 0 && section < m_rowCounts.size() ? m_rowCounts[section] : 0;
}

int TableView::slotIndex(const IndexPath &indexPath) const
{
    if (indexPath.section < 0 || indexPath.section >= m_rowCounts.size() || indexPath.row < 0
        || indexPath.row >= m_rowCounts[indexPath.section])
        return -1;
    return m_sectionFirst[indexPath.section] + indexPath.row;
}

TableViewCell *TableView::cellForRowAtIndexPath(const IndexPath &indexPath) const
{
    if (slotIndex(indexPath) < 0)
        return nullptr;
    return m_visible.value(keyOf(indexPath));
}

IndexPath TableView::indexPathForCell(const TableViewCell *cell) const
{
    if (cell) {
        for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it)
            if (it.value() == cell)
                return IndexPath{int(it.key() >> 32), int(quint32(it.key()))};
    }
    return IndexPath{-1, -1};
}

QList<TableViewCell *> TableView::visibleCells() const
{
    // In row order, as they stand on screen.
    QList<qint64> keys = m_visible.keys();
    std::sort(keys.begin(), keys.end());
    QList<TableViewCell *> cells;
    for (qint64 key : keys)
        if (TableViewCell *cell = m_visible.value(key))
            cells.append(cell);
    return cells;
}

QRectF TableView::rectForRowAtIndexPath(const IndexPath &indexPath) const
{
    const int index = slotIndex(indexPath);
    if (index < 0)
        return QRectF();
    return QRectF(0, m_headerHeight + m_slots[index].top, width(), m_slots[index].height);
}

void TableView::scrollToRowAtIndexPath(const IndexPath &indexPath, bool animated)
{
    // The least move that shows the whole row.
    const QRectF rect = rectForRowAtIndexPath(indexPath);
    if (rect.isNull())
        return;
    scrollRectToVisible(rect, animated);
}

void TableView::selectRowAtIndexPath(const IndexPath &indexPath)
{
    if (slotIndex(indexPath) < 0)
        return;
    if (TableViewDelegate *delegate = m_tableDelegate.get())
        delegate->tableViewDidSelectRowAtIndexPath(this, indexPath);
}

void TableView::setTableHeaderView(QWidget *view)
{
    if (m_headerView == view)
        return;
    if (m_headerView)
        m_headerView->deleteLater();
    m_headerView = view;
    if (view) {
        view->setParent(contentView());
        view->show();
    }
    relayoutVisible();
}

void TableView::setTableFooterView(QWidget *view)
{
    if (m_footerView == view)
        return;
    if (m_footerView)
        m_footerView->deleteLater();
    m_footerView = view;
    if (view) {
        view->setParent(contentView());
        view->show();
    }
    relayoutVisible();
}

void TableView::addHeaderWithCallback(std::function<void()> action)
{
    if (m_refreshHeader)
        delete m_refreshHeader;
    m_refreshHeader = new RefreshHeader(this, std::move(action));
    setAlwaysBounceVertical(true);
    m_refreshHeader->scrollViewDidScroll();
}

void TableView::addFooterWithCallback(std::function<void()> action)
{
    if (m_refreshFooter)
        delete m_refreshFooter;
    m_refreshFooter = new RefreshFooter(this, std::move(action));
    setAlwaysBounceVertical(true);
    m_refreshFooter->scrollViewDidScroll();
}

void TableView::headerBeginRefreshing()
{
    if (m_refreshHeader)
        m_refreshHeader->beginRefreshing();
}

void TableView::headerEndRefreshing()
{
    if (m_refreshHeader)
        m_refreshHeader->endRefreshing();
}

void TableView::footerBeginRefreshing()
{
    if (m_refreshFooter)
        m_refreshFooter->beginRefreshing();
}

void TableView::footerEndRefreshing()
{
    if (m_refreshFooter)
        m_refreshFooter->endRefreshing();
}

bool TableView::isHeaderRefreshing() const
{
    return m_refreshHeader && m_refreshHeader->isRefreshing();
}

bool TableView::isFooterRefreshing() const
{
    return m_refreshFooter && m_refreshFooter->isRefreshing();
}

bool TableView::eventFilter(QObject *watched, QEvent *event)
{
    // A press and a release on the same row, without a drag in between, select it. A drag
    // takes the press away from the row with a release far outside it.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return ScrollView::eventFilter(watched, event);
    auto *cell = qobject_cast<TableViewCell *>(watched);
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
    // The tap is the row's: the release goes no further (the delegate may even rebuild the row).
    selectRowAtIndexPath(indexPathForCell(cell));
    return true;
}
