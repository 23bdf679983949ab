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
    labelTitle = new Label(QRectF(0, 0, size.width(), size.height()), this);
    labelTitle->setFont(Fonts::named(QStringLiteral("ArialMT"), Screen::pick(19, 17, 15)));
    labelTitle->setTextColor(Format::GetColorWithHex(0x000000));
    labelTitle->setAlignment(Qt::AlignCenter);
}
