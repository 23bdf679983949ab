/*
 * Lays out a table's rows and draws the lines between them. loadData empties the placed rows, has
 * askHeights build one slot per row with its top and height, then places the section headers and
 * sizes the content. layoutCells finds the slots that meet the visible band and passes them to
 * placeCells. Any delegate or data-source call may delete the table, so each step checks a
 * QPointer to the table afterwards and stops when it has gone. A resize to a new width asks the
 * heights again.
 */
#include "TableView.h"

#include "Geometry.h"
#include "Screen.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using Cells = CellReusePool<TableViewCell>;

// Lies over the rows and draws the lines between them; it lets every touch through.
class PaintOverlay : public QWidget
{
public:
    PaintOverlay(QWidget *parent, std::function<void(QPainter &)> paint)
        : QWidget(parent)
        , m_paint(std::move(paint))
    {
        // Mouse events pass through to the rows underneath, so the overlay never takes a tap meant
        // for a row.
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

// Negative, zero, NaN or infinite heights become 0, so one bad delegate answer leaves an empty
// slot instead of corrupting the running sum of tops: -5 gives 0, and 30 stays 30.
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

void TableViewCell::setUpForReuse(const QColor &background)
{
    setFrame(this, QRectF(0, 0, Screen::width(), 44));
    setBackgroundColor(background);
    setSelectionStyle(SelectionStyle::None);
}

void TableViewCell::setUpAtFrame(const QRectF &frame)
{
    setFrame(this, frame);
    setBackgroundColor(Qt::transparent);
    setSelectedBackgroundClear(true);
    setSelectionStyle(SelectionStyle::None);
}

TableView::TableView(const QRectF &frame, QWidget *parent)
    : CellListView(parent)
{
    setFrame(this, frame);
    setBackgroundColor(Qt::white);
    // The overlay covers the table's frame, not the content, so each line's y is taken from
    // content coordinates minus the scroll offset.
    m_separatorOverlay = new PaintOverlay(this, [this](QPainter &painter) {
        if (m_separatorStyle != SeparatorStyle::SingleLine || m_slots.size() < 2)
            return;
        // A hairline under every row but the last, inset on the left as the rows' text is.
        const double offsetY = contentOffset().y();
        painter.setPen(QPen(QColor(0xE0, 0xE0, 0xE0), 1));
        for (const TableViewCell *cell : visibleCells()) {
            const int index = slotIndex(indexPathForCell(cell));
            // m_slots runs across all sections, so only the table's very last row goes without a
            // line; a section's last row still gets one.
            if (index < 0 || index + 1 >= m_slots.size())
                continue;
            const RowSlot &slot = m_slots[index];
            // The line lies on the row's own last pixel: a row at top 0 with height 44 and offset
            // 0 gets y = 43.
            const int y = int(std::floor(slot.top + slot.height - offsetY)) - 1;
            painter.drawLine(15, y, width(), y);
        }
    });
    m_separatorOverlay->setGeometry(rect());
    m_separatorOverlay->show();
}

TableView::TableView(const QRectF &frame, Style style, QWidget *parent)
    : TableView(frame, parent)
{
    m_style = style;
}

TableView::~TableView() = default;

void TableView::setDataSource(TableViewDataSource *dataSource)
{
    m_dataSource.reset(dataSource);
    setNeedsLoad();
}

void TableView::setTableDelegate(TableViewDelegate *delegate)
{
    m_tableDelegate.reset(delegate);
    // A TableViewDelegate is also a ScrollViewDelegate, so the same object also hears the scroll
    // events.
    setDelegate(delegate);
}

void TableView::setSeparatorStyle(SeparatorStyle style)
{
    m_separatorStyle = style;
    if (m_separatorOverlay)
        m_separatorOverlay->update();
}

void TableView::registerCellClass(const QString &reuseIdentifier,
                                  std::function<TableViewCell *(const QString &reuseIdentifier)> factory)
{
    m_factories.insert(reuseIdentifier, std::move(factory));
}

TableViewCell *TableView::dequeueReusableCellWithIdentifier(const QString &reuseIdentifier)
{
    return m_cells.dequeue(reuseIdentifier, contentView(), [&]() -> TableViewCell * {
        // An identifier with no registered factory gives an empty function, and so nullptr.
        const auto factory = m_factories.value(reuseIdentifier);
        return factory ? factory(reuseIdentifier) : nullptr;
    });
}

void TableView::askHeights()
{
    // When a delegate call deletes the table, self turns null and the method returns at once,
    // leaving the lists partly built.
    QPointer<TableView> self(this);
    m_slots.clear();
    m_sectionFirst.clear();
    m_rowCounts.clear();
    int sections = 0;
    if (TableViewDataSource *dataSource = m_dataSource.get())
        sections = qMax(0, dataSource->numberOfSectionsInTableView(this));
    for (int section = 0; section < sections; ++section) {
        // The source is read again for each section because the weak reference can lapse during a
        // call.
        TableViewDataSource *dataSource = m_dataSource.get();
        const int rows = dataSource ? qMax(0, dataSource->tableViewNumberOfRowsInSection(this, section)) : 0;
        m_rowCounts.append(rows);
    }
    m_heightsWidth = width();
    m_sections.clear();
    double y = 0;
    for (int section = 0; section < m_rowCounts.size(); ++section) {
        // slotIndex adds a row number to this entry to reach its slot.
        m_sectionFirst.append(m_slots.size());
        SectionBand band;
        band.top = y;
        if (TableViewDelegate *delegate = m_tableDelegate.get()) {
            band.headerHeight = sanitizedHeight(delegate->tableViewHeightForHeaderInSection(this, section));
            if (!self)
                return;
            band.footerHeight = sanitizedHeight(delegate->tableViewHeightForFooterInSection(this, section));
            if (!self)
                return;
        }
        // Each section stacks a header band, then its rows, then a footer gap. For example, a
        // header of 20, two rows of 44 and a footer of 10 put the rows at 20 and 64 and start the
        // next section at 118.
        y += band.headerHeight;
        for (int row = 0; row < m_rowCounts[section]; ++row) {
            const IndexPath indexPath{section, row};
            double height = 44;
            if (TableViewDelegate *delegate = m_tableDelegate.get()) {
                height = sanitizedHeight(delegate->tableViewHeightForRowAtIndexPath(this, indexPath));
                if (!self)
                    return;
                // Rows dequeued by the delegate to measure this row go back to their queue here.
                m_cells.takeBackLent();
            }
            m_slots.append({indexPath, y, height});
            y += height;
        }
        y += band.footerHeight;
        m_sections.append(band);
    }
    // This covers the sections only; the table's own header and footer views are added in
    // placeHeaderAndFooter.
    m_rowsHeight = y;
}

void TableView::placeSectionHeaders()
{
    // One entry per section, kept in step with m_sections, null where a section shows no header.
    QList<QPointer<QWidget>> shown;
    TableViewDelegate *delegate = m_tableDelegate.get();
    for (int section = 0; section < m_sections.size(); ++section) {
        QWidget *view = nullptr;
        if (delegate && m_sections[section].headerHeight > 0)
            view = delegate->tableViewViewForHeaderInSection(this, section);
        shown.append(view);
    }
    // Headers that are no longer shown are only hidden, because the delegate keeps them.
    for (const QPointer<QWidget> &old : std::as_const(m_sectionHeaders))
        if (old && !shown.contains(old))
            old->hide();
    m_sectionHeaders = shown;
    for (int section = 0; section < m_sectionHeaders.size(); ++section) {
        QWidget *view = m_sectionHeaders[section];
        if (!view)
            continue;
        if (view->parentWidget() != contentView())
            view->setParent(contentView());
        setFrame(view, QRectF(0, m_headerHeight + m_sections[section].top, width(), m_sections[section].headerHeight));
        view->show();
        view->raise();
    }
}

void TableView::placeHeaderAndFooter()
{
    m_headerHeight = 0;
    if (m_headerView) {
        // The view's own frame height, as its owner set it, decides the band it gets.
        m_headerHeight = sanitizedHeight(frameOf(m_headerView).height());
        setFrame(m_headerView, QRectF(0, 0, width(), m_headerHeight));
    }
    double footerHeight = 0;
    if (m_footerView) {
        footerHeight = sanitizedHeight(frameOf(m_footerView).height());
        setFrame(m_footerView, QRectF(0, m_headerHeight + m_rowsHeight, width(), footerHeight));
    }
    setContentSize(QSizeF(width(), m_headerHeight + m_rowsHeight + footerHeight));
    // The section headers are framed again because placeSectionHeaders used m_headerHeight from
    // before this call, and a changed table header height moves every section band.
    for (int section = 0; section < m_sectionHeaders.size() && section < m_sections.size(); ++section)
        if (QWidget *view = m_sectionHeaders[section])
            setFrame(view, QRectF(0, m_headerHeight + m_sections[section].top, width(), m_sections[section].headerHeight));
}

bool TableView::loadData()
{
    QPointer<TableView> self(this);
    // The placed rows are emptied before the heights are asked, so the slot list and the rows on
    // screen never describe different data.
    m_cells.retireAllPlaced();
    askHeights();
    if (!self)
        return false;
    placeSectionHeaders();
    if (!self)
        return false;
    placeHeaderAndFooter();
    return true;
}

bool TableView::layoutCells()
{
    // The band is measured in row coordinates, which start below the table header view.
    const double top = contentOffset().y() - m_headerHeight;
    const double bottom = top + height();

    // The rows that meet the visible band: the first one by bisection, then in order.
    const auto first = std::partition_point(m_slots.cbegin(), m_slots.cend(), [top](const RowSlot &slot) {
        // The predicate holds for rows that end above the band. A row that ends exactly at top
        // counts as above unless its height is 0: with top 44, the row [0, 44) is skipped, but a
        // zero-height row at 44 is kept. Bisection relies on the slots being in ascending top
        // order, which askHeights builds.
        const double end = slot.top + slot.height;
        return end < top || (end == top && slot.height > 0);
    });
    QList<Placement> wanted;
    // Collection stops at the first row that starts at or below bottom; a table with zero height
    // wants no rows at all.
    for (auto it = first; it != m_slots.cend() && it->top < bottom && height() > 0; ++it)
        wanted.append({it->indexPath, QRectF(0, m_headerHeight + it->top, width(), it->height)});
    const bool alive = placeCells(m_cells, wanted, [this](const IndexPath &indexPath) {
        return m_dataSource->tableViewCellForRowAtIndexPath(this, indexPath);
    });
    // A false result from placeCells ends the layout here and is passed up to the caller.
    if (!alive)
        return false;
    if (m_separatorOverlay) {
        m_separatorOverlay->setGeometry(rect());
        // The overlay is raised again so that rows placed just now do not cover the lines.
        m_separatorOverlay->raise();
        m_separatorOverlay->update();
    }
    return true;
}

void TableView::relayoutVisible()
{
    placeHeaderAndFooter();
    layoutContent();
}

void TableView::resizeEvent(QResizeEvent *event)
{
    // Heights may follow the width: ask again when it changed since they were asked.
    if (isLoaded() && width() != m_heightsWidth && !isLaying()) {
        // When whileLaying returns false, the method returns without the base resize handling.
        if (!whileLaying([this] {
                m_cells.retireAllPlaced();
                askHeights();
            }))
            return;
    }
    placeHeaderAndFooter();
    ScrollView::resizeEvent(event);
}

int TableView::numberOfRowsInSection(int section) const
{
    return section >= 0 && section < m_rowCounts.size() ? m_rowCounts[section] : 0;
}

int TableView::slotIndex(const IndexPath &indexPath) const
{
    // Out-of-range positions give -1. Otherwise, with sections of 3 and 5 rows, section 1 row 2
    // maps to slot 3 + 2 = 5.
    if (indexPath.section < 0 || indexPath.section >= m_rowCounts.size() || indexPath.row < 0
        || indexPath.row >= m_rowCounts[indexPath.section])
        return -1;
    return m_sectionFirst[indexPath.section] + indexPath.row;
}

TableViewCell *TableView::cellForRowAtIndexPath(const IndexPath &indexPath) const
{
    if (slotIndex(indexPath) < 0)
        return nullptr;
    return m_cells.cellAt(indexPath);
}

IndexPath TableView::indexPathForCell(const TableViewCell *cell) const
{
    return m_cells.indexPathOf(cell);
}

QList<TableViewCell *> TableView::visibleCells() const
{
    return m_cells.placedCells();
}

QRectF TableView::rectForHeaderInSection(int section) const
{
    if (section < 0 || section >= m_sections.size())
        return QRectF();
    // Like the rows, the band sits below the table header view.
    return QRectF(0, m_headerHeight + m_sections[section].top, width(), m_sections[section].headerHeight);
}

QWidget *TableView::headerViewForSection(int section) const
{
    return section >= 0 && section < m_sectionHeaders.size() ? m_sectionHeaders[section].data() : nullptr;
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
    // An unknown row gives a null rect, and then nothing scrolls.
    if (rect.isNull())
        return;
    scrollRectToVisible(rect, animated);
}

void TableView::selectRowAtIndexPath(const IndexPath &indexPath)
{
    // Only known rows reach the delegate; the table keeps no selected state of its own.
    if (slotIndex(indexPath) < 0)
        return;
    if (TableViewDelegate *delegate = m_tableDelegate.get())
        delegate->tableViewDidSelectRowAtIndexPath(this, indexPath);
}

void TableView::setTableHeaderView(QWidget *view)
{
    replaceBandView(m_headerView, view);
}

void TableView::setTableFooterView(QWidget *view)
{
    replaceBandView(m_footerView, view);
}

void TableView::replaceBandView(QPointer<QWidget> &band, QWidget *view)
{
    // Setting the current view again must return here; otherwise the deleteLater below would
    // destroy the view being set.
    if (band == view)
        return;
    // The table owns the view it shows above or below the rows.
    if (band)
        band->deleteLater();
    band = view;
    if (view) {
        // Putting the view into the content view makes it scroll together with the rows.
        view->setParent(contentView());
        view->show();
    }
    relayoutVisible();
}

bool TableView::eventFilter(QObject *watched, QEvent *event)
{
    // A tap on a row selects it.
    const std::optional<bool> stop
        = m_cells.touch(watched, event, [this](const IndexPath &indexPath) { selectRowAtIndexPath(indexPath); });
    // When the pool returns a value, it has dealt with the event as a row touch; otherwise the
    // scroll view's filter handles it.
    return stop ? *stop : ScrollView::eventFilter(watched, event);
}
