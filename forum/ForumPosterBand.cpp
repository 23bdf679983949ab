/*
 * Lays out the top band shared by forum rows on the given row widget. It places a card across the
 * screen width and lifts the caller's avatar onto it in a 40 by 40 square. It then adds the grey
 * name and time labels to the avatar's right and a rule beneath them, and returns each piece
 * through the caller's pointers.
 */
#include "ForumPosterBand.h"

#include "CellParts.h"
#include "Fonts.h"
#include "Geometry.h"
#include "ImageView.h"
#include "Label.h"
#include "Screen.h"
#include "View.h"

void ForumPosterBand::build(QWidget *row, ImageView *avatar, QPointer<View> &card, QPointer<Label> &name,
                            QPointer<Label> &time, QPointer<ImageView> &line)
{
    const double W = Screen::width();
    card = CellParts::card(row, QRectF(0, 5, W, 90));
    // Made before the card, the avatar is brought onto it.
    avatar->raise();
    avatar->setObjectName(QStringLiteral("imageViewAvatar"));
    setFrame(avatar, QRectF(20, 20, 40, 40));
    name = greyLabel(row, QRectF(70, 20, 150, 15), 15, "labelUserName");
    time = greyLabel(row, QRectF(70, 47, 180, 13), 13, "labelPostTime");
    // The rule is inset 15 on each side: on a 320 wide screen it runs from x 15 to 305 at y 65,
    // below the time label, which ends at 60.
    line = CellParts::line(row, QRectF(15, 65, W - 30, 1));
}

Label *ForumPosterBand::greyLabel(QWidget *row, const QRectF &frame, double size, const char *name)
{
    return CellParts::label(row, frame, name, Fonts::named(QStringLiteral("STHeitiTC-Light"), size), 0x666666);
}
