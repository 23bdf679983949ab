/*
 * setup builds the row from the top down: a 50-high title at y 5, the date at y 65, 130 wide, and
 * a 1-high line at y 85. Each starts 10 from the left edge, and the title and the line span the
 * screen width less 20.
 */
#include "SearchResultListCell.h"

#include "CellParts.h"
#include "Fonts.h"
#include "Geometry.h"
#include "ImageView.h"
#include "Images.h"
#include "Label.h"
#include "Screen.h"

void SearchResultListCell::setup()
{
    const double w = Screen::width();

    labelDocumentNewsTitle = CellParts::wrappingLabel(this, QRectF(10, 5, w - 20, 50), "labelDocumentNewsTitle",
                                                      Fonts::named(QStringLiteral("Arial-BoldMT"), 17), 0x111111);
    labelShowDate = CellParts::label(this, QRectF(10, 65, 130, 15), "labelShowDate",
                                     Fonts::named(QStringLiteral("ArialMT"), 13), 0x999999);
    imageViewLine = CellParts::line(this, QRectF(10, 85, w - 20, 1));
}
