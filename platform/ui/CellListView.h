#pragma once

#include "CellReusePool.h"
#include "Geometry.h"
#include "IndexPath.h"
#include "ScrollView.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QSet>

// What the table and the collection view do alike. They load from their data source at the
// first showing or layout, then place the cells that meet the visible part, reusing them by
// identifier. Data source calls may reload the view or even delete it: a reload or a layout
// asked during a pass waits until that pass is over, and a deleted view is left at once.
class CellListView : public ScrollView
{
    Q_OBJECT
public:
    void setBackgroundColor(const QColor &color);

    // Asks the data source for everything again and places the visible cells afresh.
    void reloadData();

    // How many cells the data source has built since the view was made (tests read it).
    int cellsBuilt() const { return m_cellsBuilt; }

protected:
    explicit CellListView(QWidget *parent);

    struct Placement
    {
        IndexPath indexPath;
        QRectF frame; // in content coordinates
    };

    void showEvent(QShowEvent *event) override;
    void layoutSubviews() override;

    virtual bool hasDataSource() const = 0;
    // The view's part of a reload: counts and sizes asked again, the content size set. False
    // when a data source call deleted the view.
    virtual bool loadData() = 0;
    // The view's part of a layout pass: the visible cells placed through placeCells. False
    // when a data source call deleted the view.
    virtual bool layoutCells() = 0;

    // The data source changed: load again at the next layout unless reloadData comes first.
    void setNeedsLoad() { m_loaded = false; }
    bool isLoaded() const { return m_loaded; }
    bool isLaying() const { return m_laying; }
    // Runs `step` (which may call the data source) as part of a pass; false when the view was
    // deleted meanwhile.
    template <typename Step>
    bool whileLaying(Step &&step)
    {
        QPointer<CellListView> self(this);
        m_laying = true;
        step();
        if (!self)
            return false;
        m_laying = false;
        return true;
    }

    // Retires the placed cells not wanted, then shows each wanted one at its frame; a position
    // without a cell gets one from `make` (the data source). False when the view was deleted.
    template <typename Cell, typename Make>
    bool placeCells(CellReusePool<Cell> &cells, const QList<Placement> &wanted, Make &&make)
    {
        QPointer<CellListView> self(this);
        QSet<qint64> wantedKeys;
        for (const Placement &placement : wanted)
            wantedKeys.insert(CellReusePool<Cell>::keyOf(placement.indexPath));
        cells.retirePlacedExcept(wantedKeys);
        for (const Placement &placement : wanted) {
            Cell *cell = cells.cellAt(placement.indexPath);
            if (!cell) {
                if (!hasDataSource())
                    break;
                cell = make(placement.indexPath);
                if (!self)
                    return false;
                cells.takeBackLent(cell);
                if (cell)
                    ++m_cellsBuilt;
                if (m_reloadPending) {
                    // The data changed under us; the pending reload places the cells.
                    cells.retire(cell);
                    break;
                }
                if (!cell)
                    continue;
                cells.place(placement.indexPath, cell, contentView(), this);
            }
            setFrame(cell, placement.frame);
            cell->show();
        }
        return true;
    }

private:
    // Content that shrank below the offset comes back to its end, unless a finger holds it.
    void pullBackIntoContent();

    int m_cellsBuilt = 0;
    bool m_loaded = false;
    bool m_laying = false;
    bool m_reloadPending = false;
    bool m_layoutPending = false;
};
