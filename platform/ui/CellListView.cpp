/*
 * Runs the reload and layout passes that list views share. reloadData and layoutSubviews each run
 * the subclass step with m_laying set, hold back any reload or layout asked meanwhile, and stop at
 * once if a data source call deleted the view. The first show or layout starts the initial load.
 */
#include "CellListView.h"

#include <utility>

CellListView::CellListView(QWidget *parent)
    : ScrollView(parent)
{
}

void CellListView::setBackgroundColor(const QColor &color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
    setAutoFillBackground(color.isValid() && color.alpha() > 0);
}

void CellListView::reloadData()
{
    if (m_laying) {
        // Asked from inside a data source call: done once that pass is over.
        m_reloadPending = true;
        return;
    }
    m_loaded = true;
    QPointer<CellListView> self(this);
    m_laying = true;
    // The QPointer tells whether a data source call deleted the view; no member is touched after
    // that.
    if (!loadData() || !self)
        return;
    m_laying = false;
    pullBackIntoContent();
    layoutContent();
}

void CellListView::pullBackIntoContent()
{
    if (isDragging())
        return;
    const QMarginsF inset = contentInset();
    // The largest offset allowed: content 800 high in a 600-high view with bottom inset 20 gives
    // 220.
    const QPointF maxOffset(qMax(0.0, contentSize().width() - width()) + inset.right(),
                            qMax(0.0, contentSize().height() - height()) + inset.bottom());
    const QPointF offset = contentOffset();
    if (offset.x() > maxOffset.x() || offset.y() > maxOffset.y())
        setContentOffset(QPointF(qMin(offset.x(), maxOffset.x()), qMin(offset.y(), maxOffset.y())));
}

void CellListView::layoutSubviews()
{
    if (m_laying) {
        m_layoutPending = true;
        return;
    }
    if (!m_loaded && hasDataSource()) {
        reloadData();
        return;
    }
    QPointer<CellListView> self(this);
    m_laying = true;
    if (!layoutCells() || !self)
        return;
    m_laying = false;
    // A pending reload wins and clears any pending layout, since reloadData ends by calling
    // layoutContent.
    if (std::exchange(m_reloadPending, false)) {
        m_layoutPending = false;
        reloadData();
    } else if (std::exchange(m_layoutPending, false)) {
        layoutSubviews();
    }
}

void CellListView::showEvent(QShowEvent *event)
{
    ScrollView::showEvent(event);
    if (!m_loaded && hasDataSource())
        reloadData();
}
