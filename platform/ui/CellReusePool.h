#pragma once

#include "IndexPath.h"
#include "ScrollGesture.h"

#include <QEvent>
#include <QHash>
#include <QList>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <utility>

// Kept by the pool on each cell it hands out through a queue: the identifier the cell was asked
// under, whose queue it goes back to. The identifier the cell reports may differ.
struct CellReuseTag
{
    QString queueIdentifier;
    bool fromQueue = false;
};

// The cells of a list view: those placed at a position on screen, those waiting in the queue of
// their reuse identifier, and those lent out by a dequeue and not placed yet. A cell handed out
// through a queue goes back to that queue when it leaves the screen; any other cell was made
// for its one position and is deleted then.
//
// Cell is a QWidget with Q_OBJECT, a virtual prepareForReuse(), and a private CellReuseTag
// m_reuse (this class is its friend).
template <typename Cell>
class CellReusePool
{
public:
    static qint64 keyOf(const IndexPath &indexPath)
    {
        return (qint64(indexPath.section) << 32) | quint32(indexPath.row);
    }

    // A cell from the queue of that identifier, readied by prepareForReuse() and then `reuse`,
    // or else one from `make`, hidden and put under `home`; nullptr when `make` gives none.
    // The cell stays lent until it is placed or taken back.
    template <typename Make, typename Reuse>
    Cell *dequeue(const QString &identifier, QWidget *home, Make &&make, Reuse &&reuse)
    {
        Cell *cell = nullptr;
        QList<QPointer<Cell>> &queue = m_queues[identifier];
        while (!cell && !queue.isEmpty())
            cell = queue.takeLast();
        if (cell) {
            cell->prepareForReuse();
            reuse(cell);
        } else {
            cell = make();
            if (!cell)
                return nullptr;
            cell->hide();
            cell->setParent(home);
        }
        cell->m_reuse = {identifier, true};
        m_lent.append(cell);
        return cell;
    }

    template <typename Make>
    Cell *dequeue(const QString &identifier, QWidget *home, Make &&make)
    {
        return dequeue(identifier, home, std::forward<Make>(make), [](Cell *) {});
    }

    // Cells dequeued for something else than a position (a height measured by building the
    // row) go back once the call that took them is over; `except` is about to be placed.
    void takeBackLent(const Cell *except = nullptr)
    {
        for (const QPointer<Cell> &cell : std::exchange(m_lent, {})) {
            if (cell && cell != except && !isPlaced(cell))
                retire(cell);
        }
    }

    // The cell leaves the screen: hidden, and queued again or deleted.
    void retire(Cell *cell)
    {
        if (!cell)
            return;
        cell->hide();
        if (m_pressed == cell)
            m_pressed.clear();
        if (cell->m_reuse.fromQueue) {
            QList<QPointer<Cell>> &queue = m_queues[cell->m_reuse.queueIdentifier];
            if (!queue.contains(cell))
                queue.append(cell);
        } else {
            // Made by the data source for this one position: nothing will ask for it again.
            cell->deleteLater();
        }
    }

    void retireAllPlaced()
    {
        for (const QPointer<Cell> &cell : std::exchange(m_placed, {}))
            retire(cell);
    }

    // Retires the placed cells whose position is not among `kept` (keys from keyOf).
    void retirePlacedExcept(const QSet<qint64> &kept)
    {
        for (auto it = m_placed.begin(); it != m_placed.end();) {
            if (!it.value() || !kept.contains(it.key())) {
                retire(it.value());
                it = m_placed.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Puts the cell at that position under `home`, with `filter` watching its touches. The same
    // cell may come back for another position, or straight out of a queue.
    void place(const IndexPath &indexPath, Cell *cell, QWidget *home, QObject *filter)
    {
        for (auto it = m_placed.begin(); it != m_placed.end();)
            it = it.value() == cell ? m_placed.erase(it) : std::next(it);
        for (QList<QPointer<Cell>> &queue : m_queues)
            queue.removeAll(cell);
        if (cell->parentWidget() != home)
            cell->setParent(home);
        cell->installEventFilter(filter);
        m_placed.insert(keyOf(indexPath), cell);
    }

    Cell *cellAt(const IndexPath &indexPath) const { return m_placed.value(keyOf(indexPath)); }

    bool isPlaced(const Cell *cell) const
    {
        return std::any_of(m_placed.cbegin(), m_placed.cend(),
                           [cell](const QPointer<Cell> &placed) { return placed == cell; });
    }

    // The position of a placed cell, or {-1, -1}.
    IndexPath indexPathOf(const Cell *cell) const
    {
        if (cell) {
            for (auto it = m_placed.cbegin(); it != m_placed.cend(); ++it)
                if (it.value() == cell)
                    return IndexPath{int(it.key() >> 32), int(quint32(it.key()))};
        }
        return IndexPath{-1, -1};
    }

    // In position order, as they stand on screen.
    QList<Cell *> placedCells() const
    {
        QList<qint64> keys = m_placed.keys();
        std::sort(keys.begin(), keys.end());
        QList<Cell *> cells;
        for (qint64 key : keys)
            if (Cell *cell = m_placed.value(key))
                cells.append(cell);
        return cells;
    }

    // For the view's event filter, which watches its placed cells. A press and a release on
    // the same cell, without a drag in between, make a tap: `select` hears its position and the
    // release goes no further (the view may even rebuild the cell). A drag takes the press away
    // from the cell with a release far outside it. Nothing when the event is not a left press
    // or release on a placed cell; otherwise whether to stop the event.
    template <typename Select>
    std::optional<bool> touch(QObject *watched, QEvent *event, Select &&select)
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
            return std::nullopt;
        auto *cell = qobject_cast<Cell *>(watched);
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!cell || mouse->button() != Qt::LeftButton || indexPathOf(cell).row < 0)
            return std::nullopt;
        if (type == QEvent::MouseButtonPress) {
            m_pressed = cell;
            m_pressGlobal = mouse->globalPosition();
            return false;
        }
        if (m_pressed != cell)
            return false;
        m_pressed.clear();
        const QPointF moved = mouse->globalPosition() - m_pressGlobal;
        const bool inside = cell->rect().contains(cell->mapFromGlobal(mouse->globalPosition()).toPoint());
        if (!inside || qAbs(moved.x()) >= ScrollGesture::SlopPoints || qAbs(moved.y()) >= ScrollGesture::SlopPoints)
            return false;
        select(indexPathOf(cell));
        return true;
    }

private:
    QHash<QString, QList<QPointer<Cell>>> m_queues;
    QHash<qint64, QPointer<Cell>> m_placed; // key: keyOf(position)
    QList<QPointer<Cell>> m_lent;           // dequeued but not placed yet
    QPointer<Cell> m_pressed;
    QPointF m_pressGlobal;
};
