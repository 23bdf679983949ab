#include "DocumentNewsListCell3.h"

#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "ImageView.h"
#include "Images.h"
#include "Label.h"
#include "Screen.h"

DocumentNewsListCell3::DocumentNewsListCell3(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(reuseIdentifier, parent)
{
    setUpForReuse(Format::GetColorWithHex(0xffffff));
    setup();
}

DocumentNewsListCell3::DocumentNewsListCell3(const QRectF &frame, QWidget *parent)
    : TableViewCell(QString(), parent)
{
    setUpAtFrame(frame);
    setup();
}

void DocumentNewsListCell3::setup()
{
    const double W = Screen::width();
    const bool wide = Screen::isWide();
    labelDocumentNewsTitle = new Label(QRectF(15, 5, W - 30, 20), this);
    labelDocumentNewsTitle->setNumberOfLines(0);
    labelDocumentNewsTitle->setLineBreakMode(Label::LineBreakMode::CharWrapping);
    labelDocumentNewsTitle->setFont(Fonts::named(QStringLiteral("ArialMT"), wide ? 15 : 13));
    labelDocumentNewsTitle->setTextColor(Format::GetColorWithHex(0x000000));
    imageViewLine = new ImageView(this);
    setFrame(imageViewLine, QRectF(10, frameOf(labelDocumentNewsTitle).bottom() + 4, W - 20, 0.5));
    imageViewLine->setImage(Images::named(QStringLiteral("line2")));
    imageViewLine->setHidden(true);
}
