#include "SearchResultListCell.h"

#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "ImageView.h"
#include "Images.h"
#include "Label.h"
#include "Screen.h"

SearchResultListCell::SearchResultListCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(reuseIdentifier, parent)
{
    // Rows are white on the list's grey, as the phone's rows are by default.
    setUpForReuse(Qt::white);
    setup();
}

SearchResultListCell::SearchResultListCell(const QRectF &frame, QWidget *parent)
    : TableViewCell(QString(), parent)
{
    setUpAtFrame(frame);
    setup();
}

void SearchResultListCell::setup()
{
    const double w = Screen::width();

    labelDocumentNewsTitle = new Label(QRectF(10, 5, w - 20, 50), this);
    labelDocumentNewsTitle->setObjectName(QStringLiteral("labelDocumentNewsTitle"));
    labelDocumentNewsTitle->setFont(Fonts::named(QStringLiteral("Arial-BoldMT"), 17));
    labelDocumentNewsTitle->setTextColor(Format::GetColorWithHex(0x111111));
    labelDocumentNewsTitle->setNumberOfLines(0);
    labelDocumentNewsTitle->setLineBreakMode(Label::LineBreakMode::CharWrapping);

    labelShowDate = new Label(QRectF(10, 65, 130, 15), this);
    labelShowDate->setObjectName(QStringLiteral("labelShowDate"));
    labelShowDate->setFont(Fonts::named(QStringLiteral("ArialMT"), 13));
    labelShowDate->setTextColor(Format::GetColorWithHex(0x999999));

    imageViewLine = new ImageView(this);
    imageViewLine->setObjectName(QStringLiteral("imageViewLine"));
    setFrame(imageViewLine, QRectF(10, 85, w - 20, 1));
    imageViewLine->setImage(Images::named(QStringLiteral("line2")));
}
