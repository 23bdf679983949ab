/*
 * Builds the single layout of a news row on a grey background: a white band at the top, a
 * full-width picture half the screen width tall, then title, intro, date and a hidden line, each
 * set a few points below the control above it.
 */
#include "DocumentNewsListCell2.h"

#include "CellParts.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "ImageView.h"
#include "Images.h"
#include "Label.h"
#include "Screen.h"
#include "View.h"

namespace {
double byWidth(double narrow, double wide)
{
    return Screen::isWide() ? wide : narrow;
}

double bottomOf(const QWidget *view)
{
    const QRectF f = frameOf(view);
    return f.y() + f.height();
}
}

DocumentNewsListCell2::DocumentNewsListCell2(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(reuseIdentifier, parent)
{
    setFrame(this, QRectF(0, 0, Screen::width(), 44));
    setBackgroundColor(Format::GetColorWithHex(0xEFEFEF));
    setSelectionStyle(SelectionStyle::None);
    setup();
}

void DocumentNewsListCell2::setup()
{
    // Only missing controls are built, so calling setup again keeps the existing ones and places a
    // rebuilt one under its current neighbour.
    const double W = Screen::width();
    if (!viewOfBack) {
        viewOfBack = new View(QRectF(0, 0, W, byWidth(80, 100)), this);
        viewOfBack->setBackgroundColor(Qt::white);
    }
    if (!imageViewTitlePic1) {
        imageViewTitlePic1 = new ImageView(this);
        // On a 320-wide screen the picture is 320 by 160 at y 3, so the title starts at 168.
        setFrame(imageViewTitlePic1, QRectF(0, 3, W, W / 2));
    }
    if (!labelDocumentNewsTitle) {
        labelDocumentNewsTitle = CellParts::wrappingLabel(
            this, QRectF(10, bottomOf(imageViewTitlePic1) + 5, W - 20, byWidth(48, 60)), nullptr,
            Fonts::named(QStringLiteral("Arial-BoldMT"), byWidth(17, 21)), 0x000000);
    }
    if (!labelDocumentNewsIntro) {
        labelDocumentNewsIntro = CellParts::wrappingLabel(
            this, QRectF(10, bottomOf(labelDocumentNewsTitle) + 5, W - 20, byWidth(48, 55)), nullptr,
            Fonts::named(QStringLiteral("ArialMT"), byWidth(13, 15)), 0x666666);
    }
    if (!labelShowDate) {
        labelShowDate = CellParts::label(this, QRectF(10, bottomOf(labelDocumentNewsIntro) + 5, W - 20, byWidth(12, 13)),
                                         nullptr, Fonts::named(QStringLiteral("ArialMT"), byWidth(12, 13)),
                                         0x666666);
    }
    if (!imageViewLine) {
        imageViewLine = CellParts::line(this, QRectF(10, bottomOf(labelShowDate) + 10, W - 20, 0.5), nullptr);
        imageViewLine->setHidden(true);
    }
}
