/*
 * Draws one row of the channel menu: a name label, a small icon toward the right and a rule along
 * the bottom, over a background view. showChannel restyles the row for the current channel,
 * inverting the colours and swapping the icon for a thin arrow at the left edge.
 */
#include "ChannelLeftMenuCell.h"

#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "ImageView.h"
#include "Images.h"
#include "Label.h"
#include "LeftMenuView.h"
#include "Screen.h"
#include "View.h"

namespace {
// The label's height. The arrow and the rule take their height and y from the label's frame, not
// from the cell's 44.
constexpr double kRowHeight = 45;

ImageView *picture(QWidget *parent, const QRectF &frame, const char *name)
{
    auto *view = new ImageView(parent);
    setFrame(view, frame);
    view->setImage(Images::named(QLatin1String(name)));
    return view;
}
}

ChannelLeftMenuCell::ChannelLeftMenuCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(reuseIdentifier, parent)
{
    // The phone's default row frame until the table sets one.
    setFrame(this, QRectF(0, 0, Screen::width(), 44));
    // The background view is sized to the cell's default frame at construction.
    backView = new View(frameOf(this), this);
    backView->setBackgroundColor(Format::GetColorWithHex(0xffffff));
    setButton();
    setArrow();
}

void ChannelLeftMenuCell::setButton()
{
    labelChannelName = new Label(QRectF(0, 0, LeftMenuView::MenuWidth(), kRowHeight), this);
    labelChannelName->setFont(Fonts::system(17));
    labelChannelName->setTextColor(Format::GetColorWithHex(0x666666));
    labelChannelName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void ChannelLeftMenuCell::setArrow()
{
    const double labelHeight = frameOf(labelChannelName).height();
    imageViewArrow = picture(this, QRectF(0, 0, 5, labelHeight), "left2");
    imageViewArrow->setHidden(true);
    imageViewChannelIcon = picture(this, QRectF(Screen::isWide() ? 190 : 150, 20, 10, 10), "left3");
    m_rule = picture(this, QRectF(0, labelHeight - 1, LeftMenuView::MenuWidth(), 1), "line2");
}

void ChannelLeftMenuCell::showChannel(const QString &channelName, bool current)
{
    // The four leading spaces act as the name's left margin inside the label.
    labelChannelName->setText(QStringLiteral("    %1").arg(channelName));
    labelChannelName->setTextColor(Format::GetColorWithHex(current ? 0xFFFFFF : 0x666666));
    backView->setBackgroundColor(Format::GetColorWithHex(current ? 0xEE1D23 : 0xFFFFFF));
    imageViewChannelIcon->setVisible(!current);
    imageViewArrow->setVisible(current);
}
