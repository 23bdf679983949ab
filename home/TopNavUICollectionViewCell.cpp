/*
 * Shows one column title in the top bar: a centred label whose colour and size mark the current
 * column.
 */
#include "TopNavUICollectionViewCell.h"

#include "Fonts.h"
#include "Format.h"
#include "Label.h"
#include "LineLayout.h"
#include "Screen.h"

TopNavUICollectionViewCell::TopNavUICollectionViewCell(const QRectF &frame, QWidget *parent)
    : CollectionViewCell(frame, parent)
{
    const QSizeF size = LineLayout::ItemSize();
    // Sized by LineLayout::ItemSize, not by the frame, so it matches the layout's items.
    labelTitle = new Label(QRectF(0, 0, size.width(), size.height()), this);
    labelTitle->setFont(Fonts::named(QStringLiteral("ArialMT"), Screen::pick(19, 17, 15)));
    labelTitle->setTextColor(Format::GetColorWithHex(0x000000));
    labelTitle->setAlignment(Qt::AlignCenter);
}

void TopNavUICollectionViewCell::showTitle(const QString &title, bool current)
{
    labelTitle->setText(title);
    // Colour and size are both set on every call, so a title that stops being current returns to
    // black at the smaller size: 17 rather than 19 on a narrow screen on system 7.
    labelTitle->setTextColor(Format::GetColorWithHex(current ? 0xE03E3C : 0x000000));
    const double size = current ? Screen::pick(21, 19, 17) : Screen::pick(19, 17, 15);
    labelTitle->setFont(Fonts::named(QStringLiteral("ArialMT"), size));
}
