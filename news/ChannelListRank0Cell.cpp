/*
 * Builds a first-rank channel row. It has a light green ground and a white selected ground that
 * starts hidden. A grey name label at x 25 wraps by character over as many lines as it needs. A 6
 * by 6 arrow image sits just past the label's right edge.
 */
#include "ChannelListRank0Cell.h"

#include "Format.h"
#include "Geometry.h"
#include "ImageView.h"
#include "Images.h"
#include "Label.h"
#include "Screen.h"
#include "View.h"

ChannelListRank0Cell::ChannelListRank0Cell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(reuseIdentifier, parent)
{
    // The phone's default row frame until the table sets one.
    setFrame(this, QRectF(0, 0, Screen::width(), 44));
    setBackgroundColor(Format::GetColorWithHex(0xE7F6EA));
    // The selected ground copies the row's frame at construction, which is the 44-high default.
    selectedBackgroundView = new View(frameOf(this), this);
    selectedBackgroundView->setBackgroundColor(Qt::white);
    selectedBackgroundView->hide();

    labelChannelName = new Label(QRectF(25, 0, 100, 60), this);
    labelChannelName->setTextColor(Format::GetColorWithHex(0x666666));
    labelChannelName->setNumberOfLines(0);
    labelChannelName->setLineBreakMode(Label::LineBreakMode::CharWrapping);

    imageViewArrow = new ImageView(this);
    setFrame(imageViewArrow, QRectF(105, 27, 6, 6));
    imageViewArrow->setImage(Images::named(QStringLiteral("arrow_1")));
}
