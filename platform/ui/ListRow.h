#pragma once

#include "TableView.h"

#include <QColor>
#include <QRectF>
#include <QRgb>
#include <QString>

// A row class of a list, made the two ways rows are made: for a table's reuse queue on the
// row's background (`background`, as 0xRRGGBB), or at a frame of its own, clear. Either way the row
// then builds its pieces in its setup().
//
// A row takes both constructors with `using ListRow::ListRow;` and declares `Built built{this};`
// as its last member: setup() then runs once every piece pointer stands (a pointer made after
// setup() would drop the piece it points at).
template <class Row, QRgb background>
class ListRow : public TableViewCell
{
public:
    explicit ListRow(const QString &reuseIdentifier, QWidget *parent = nullptr)
        : TableViewCell(reuseIdentifier, parent)
    {
        setUpForReuse(QColor::fromRgb(background));
    }
    explicit ListRow(const QRectF &frame, QWidget *parent = nullptr)
        : TableViewCell(QString(), parent)
    {
        setUpAtFrame(frame);
    }

protected:
    struct Built
    {
        explicit Built(Row *row) { row->setup(); }
    };
};
