/*
 * Builds a comment row's pieces once. A card holds two small grey ArialMT 13 labels: the name at
 * the left, and the date right-aligned in a box ending 20 short of the screen's width. Three
 * hidden pieces are added for pages to fill. The card starts with an empty frame, which the page
 * places later.
 */
#include "CommentListCell.h"

#include "CellParts.h"
#include "Fonts.h"
#include "Geometry.h"
#include "ImageView.h"
#include "Label.h"
#include "Screen.h"
#include "TesseraAttributedLabel.h"
#include "View.h"

namespace {
// Both top labels share this font and grey; only their frames and object names differ.
Label *smallGreyLabel(QWidget *parent, const QRectF &frame, const char *name)
{
    return CellParts::label(parent, frame, name, Fonts::named(QStringLiteral("ArialMT"), 13), 0x999999);
}
}

void CommentListCell::setup()
{
    viewOfBack = CellParts::card(this, QRectF());

    labelName = smallGreyLabel(viewOfBack, QRectF(10, 10, 130, 15), "labelName");
    labelShowDate = smallGreyLabel(viewOfBack, QRectF(Screen::width() - 150, 10, 130, 15), "labelShowDate");
    labelShowDate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Filled by pages, never shown.
    labelTitle = new Label(QRectF(), viewOfBack);
    labelTitle->setObjectName(QStringLiteral("labelTitle"));
    labelTitle->hide();
    labelContent = new TesseraAttributedLabel(QRect(), viewOfBack);
    labelContent->setObjectName(QStringLiteral("labelContent"));
    labelContent->hide();
    imageViewLine = new ImageView(viewOfBack);
    imageViewLine->setObjectName(QStringLiteral("imageViewLine"));
    imageViewLine->hide();
}
