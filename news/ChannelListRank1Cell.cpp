/*
 * Builds a second-rank channel row: white, screen-wide and 44 high, with a hidden white selected
 * ground of that same frame.
 */
#include "ChannelListRank1Cell.h"

#include "Geometry.h"
#include "Screen.h"
#include "View.h"

ChannelListRank1Cell::ChannelListRank1Cell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(reuseIdentifier, parent)
{
    setFrame(this, QRectF(0, 0, Screen::width(), 44));
    setBackgroundColor(Qt::white);
    selectedBackgroundView = new View(frameOf(this), this);
    selectedBackgroundView->setBackgroundColor(Qt::white);
    selectedBackgroundView->hide();
}
