/*
 * Computes news row geometry from the screen width and whether the screen is wide. Each
 * sub-layout's frames come from fixed 10-point margins and sizes chosen per screen class. Pictures
 * keep a fixed aspect, rounded to single precision. separatorTop picks the separator's y from the
 * kind's layout, and NewsRow uses it as the row height before adding the gap.
 */
#include "NewsRowLayout.h"

#include "Screen.h"

namespace {
// Narrow screens are 320 points wide or less.
double byWidth(double narrow, double wide)
{
    return Screen::isWide() ? wide : narrow;
}

// A separator line under a sub-layout: the width less the margins, half a point high.
QRectF separatorAt(double y)
{
    return QRectF(10, y, Screen::width() - 20, 0.5);
}
}

NewsRowLayout::Kind NewsRowLayout::kindOf(quint64 showMutiPicInClientList)
{
    // Only 1, 2 and 3 are special; 0 and every other value give a normal row.
    switch (showMutiPicInClientList) {
    case 1:
        return Kind::ThreePictures;
    case 2:
        return Kind::BigPicture;
    case 3:
        return Kind::TextOnly;
    default:
        return Kind::Normal;
    }
}

NewsRowLayout::Normal NewsRowLayout::normal()
{
    const double W = Screen::width();
    const double PW = byWidth(80, 100);
    const double PH = byWidth(57, 72);
    const double TH = byWidth(48, 57);
    const double DH = byWidth(12, 13);
    const double IW = byWidth(40, 50);
    const double IH = byWidth(20, 25);
    Normal n;
    n.picture = QRectF(10, 10, PW, PH);
    // The title and date begin 8 points right of the picture. On a 320-point narrow screen the
    // title is at x 98 and 215 wide.
    n.title = QRectF(18 + PW, 9, W - 25 - PW, TH);
    n.date = QRectF(18 + PW, 12 + TH, W - 25 - PW, DH);
    n.badge = QRectF(W - IW - 5, 10 + TH, IW, IH);
    n.channel = QRectF(W - 70, 12 + TH, 60, DH);
    // The separator lies 10 below the picture, at 77 on narrow screens and 92 on wide ones.
    n.separator = separatorAt(20 + PH);
    return n;
}

NewsRowLayout::ThreePictures NewsRowLayout::threePictures()
{
    const double W = Screen::width();
    // The picture sizes are single-precision values.
    const double P3W = float((W - 30) / 3);
    const double P3H = float(P3W * 0.72);
    ThreePictures t;
    t.title = QRectF(10, 10, W - 20, byWidth(19, 20));
    const double top = t.title.bottom() + 8;
    double x = 10;
    for (QRectF &picture : t.pictures) {
        picture = QRectF(x, top, P3W, P3H);
        // With 5-point gaps the third picture ends at W - 10, which keeps a 10-point right margin.
        x = picture.right() + 5;
    }
    t.separator = separatorAt(t.pictures[0].bottom() + 10);
    return t;
}

NewsRowLayout::BigPicture NewsRowLayout::bigPicture()
{
    const double W = Screen::width();
    // The big picture spans the margins at a 0.35 aspect, so on a 320-point screen it is 300 by
    // 105.
    const double BW = float(W - 20);
    const double BH = float(BW * 0.35);
    BigPicture b;
    b.title = QRectF(10, 10, W - 20, byWidth(19, 20));
    b.picture = QRectF(10, b.title.bottom() + 5, BW, BH);
    b.separator = separatorAt(b.picture.bottom() + 10);
    return b;
}

NewsRowLayout::TextOnly NewsRowLayout::textOnly()
{
    const double W = Screen::width();
    TextOnly t;
    t.title = QRectF(10, 7, W - 20, byWidth(16, 18));
    t.intro = QRectF(10, t.title.bottom() + 5, W - 20, byWidth(38, 45));
    // On a narrow screen the separator is at 7 + 16 + 5 + 38 + 7 = 73.
    t.separator = separatorAt(t.intro.bottom() + 7);
    return t;
}

QRectF NewsRowLayout::slider()
{
    const double W = Screen::width();
    // On a 320-point screen this is 160 high.
    return QRectF(0, 0, W, W / 2);
}

double NewsRowLayout::separatorTop(Kind kind)
{
    // Each call rebuilds the whole layout of the kind, just to read its separator.
    switch (kind) {
    case Kind::ThreePictures:
        return threePictures().separator.y();
    case Kind::BigPicture:
        return bigPicture().separator.y();
    case Kind::TextOnly:
        return textOnly().separator.y();
    case Kind::Normal:
        break;
    }
    return normal().separator.y();
}
