/*
 * Lays out the related-document row: a wrapping title inset 15 points at each side of the screen
 * width, with a half-point rule kept hidden four points under the title's frame.
 */
#include "DocumentNewsListCell3.h"

#include "CellParts.h"
#include "Fonts.h"
#include "Geometry.h"
#include "ImageView.h"
#include "Images.h"
#include "Label.h"
#include "Screen.h"

void DocumentNewsListCell3::setup()
{
    const double W = Screen::width();
    const bool wide = Screen::isWide();
    // The title's font is 15 points on a wide screen and 13 on others.
    labelDocumentNewsTitle = CellParts::wrappingLabel(this, QRectF(15, 5, W - 30, 20), nullptr,
                                                      Fonts::named(QStringLiteral("ArialMT"), wide ? 15 : 13), 0x000000);
    imageViewLine =
        CellParts::line(this, QRectF(10, frameOf(labelDocumentNewsTitle).bottom() + 4, W - 20, 0.5), nullptr);
    imageViewLine->setHidden(true);
}
