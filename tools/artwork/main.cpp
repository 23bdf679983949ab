// Draws the application's own artwork: simple icons at twice their size in points.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <cmath>
#include <functional>

namespace {
// Renders a fixed list of icons, tiles and backgrounds into PNG files, each at twice its size in
// points. pictures() pairs each file name and size in points with a drawing function. main walks
// that list, makes a transparent image of double the size, scales a new painter by two and passes
// the function a rectangle of the point size, so every drawer works in points. Drawers share
// helpers: pen() for round-capped strokes, text() for centred lettering, and districtTile,
// userTile and footTile, which paint a ground and then call a passed-in landmark or sign inside a
// smaller box. Several helpers leave pen, brush or font set on the painter, and some drawers rely
// on the state their caller set.
const QColor kRed(0xfc, 0x44, 0x00);
const QColor kDark(0x33, 0x33, 0x33);
const QColor kGrey(0x99, 0x99, 0x99);

// One output image: its name becomes the file name with ".png" added, points is its logical size,
// and draw paints into a rectangle at (0,0) of that size on a painter already scaled by two.
struct Picture
{
    const char *name;
    QSizeF points;
    std::function<void(QPainter &, const QRectF &)> draw;
};

// Every stroked icon goes through this helper, so all lines get round ends and round corners.
// Without it, the short thick strokes of the chevrons and bars would show square ends.
QPen pen(const QColor &color, double width)
{
    QPen p(color, width);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

// The arms are sized from the box height, not its width. For arrow4 the box is (4,0,33,33): s is
// 16.5 and the tip sits at x 18.85, y 16.5. Each arm reaches 7.4 to the right and 9.1 up or down.
// The pen is left set on the painter.
void chevronLeft(QPainter &p, const QRectF &r, const QColor &color)
{
    p.setPen(pen(color, 3));
    const double s = r.height() * 0.5;
    const QPointF c(r.left() + r.height() * 0.45, r.center().y());
    p.drawPolyline(QPolygonF({c + QPointF(s * 0.45, -s * 0.55), c, c + QPointF(s * 0.45, s * 0.55)}));
}

// Sets both the font and the pen on the painter and leaves them there, so any later stroke must
// set its own pen. The pixel size is cut down to a whole number, for example 33*0.55 = 18.15 gives
// 18 for "aa". A "\n" in t gives two centred lines, as the logo marks use. The brush is not
// touched.
void text(QPainter &p, const QRectF &r, const QString &t, const QColor &color, double size, bool bold = true)
{
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(int(size));
    f.setBold(bold);
    p.setFont(f);
    p.setPen(color);
    p.drawText(r, Qt::AlignCenter, t);
}

// Draws two strokes from a middle point b out to a and c, then a dot at each of the three points.
// For d6 the box is 30 pt, so the dot radius is 3. The brush stays set to color after the call.
void share(QPainter &p, const QRectF &r, const QColor &color)
{
    p.setPen(pen(color, 2.5));
    const double s = r.width();
    const QPointF a(r.left() + s * 0.72, r.top() + s * 0.25), b(r.left() + s * 0.28, r.center().y()),
        c(r.left() + s * 0.72, r.top() + s * 0.75);
    p.drawLine(a, b);
    p.drawLine(b, c);
    p.setBrush(color);
    // The brush is set only here, so the connecting lines drawn above are never filled. The pen
    // also outlines each dot.
    for (const QPointF &pt : {a, b, c})
        p.drawEllipse(pt, s * 0.1, s * 0.1);
}

// The brush is never set, so the ring only comes out hollow on a painter whose brush is still
// empty. The handle starts at 0.6 of the size, 0.16*√2 ≈ 0.226 from the ring centre, which is
// about the ring radius of 0.22. So the handle begins at the rim.
void magnifier(QPainter &p, const QRectF &r, const QColor &color)
{
    p.setPen(pen(color, 3));
    const double s = r.width();
    p.drawEllipse(QPointF(r.left() + s * 0.44, r.top() + s * 0.44), s * 0.22, s * 0.22);
    p.drawLine(QPointF(r.left() + s * 0.6, r.top() + s * 0.6), QPointF(r.left() + s * 0.8, r.top() + s * 0.8));
}

// The rows use the box width for vertical steps, so the box is assumed square. For b1 (38 pt) the
// bars lie at y 12.16, 19 and 25.84, and run from 9.5 to 28.5.
void menu(QPainter &p, const QRectF &r, const QColor &color)
{
    p.setPen(pen(color, 3));
    const double s = r.width();
    for (int i = 0; i < 3; ++i) {
        const double y = r.top() + s * (0.32 + 0.18 * i);
        p.drawLine(QPointF(r.left() + s * 0.25, y), QPointF(r.right() - s * 0.25, y));
    }
}

// A filled head above a dome. The cubic's two control points both sit at 0.52 of the size, which
// bows the shoulders up between the feet at 0.8. closeSubpath then adds the flat base.
void person(QPainter &p, const QRectF &r, const QColor &color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    const double s = r.width();
    p.drawEllipse(QPointF(r.center().x(), r.top() + s * 0.36), s * 0.15, s * 0.15);
    QPainterPath body;
    body.moveTo(r.left() + s * 0.22, r.top() + s * 0.8);
    body.cubicTo(r.left() + s * 0.22, r.top() + s * 0.52, r.right() - s * 0.22, r.top() + s * 0.52,
                 r.right() - s * 0.22, r.top() + s * 0.8);
    body.closeSubpath();
    p.drawPath(body);
}

// A rounded square inset by 2 pt with a white mark on it. The white brush set first is what the
// non-ring branch fills with. The ring branch swaps it for a white outline with no fill. For 48 pt
// the ring radius is 10.56, and a 2.4-radius dot sits 4.8 up and to the right of the centre.
void bubble(QPainter &p, const QRectF &r, const QColor &color, bool ring)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(r.adjusted(2, 2, -2, -2), r.width() * 0.22, r.width() * 0.22);
    p.setBrush(Qt::white);
    const double s = r.width();
    if (ring) {
        p.setPen(pen(Qt::white, 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(r.center(), s * 0.22, s * 0.22);
        p.drawEllipse(r.center() + QPointF(s * 0.1, -s * 0.1), s * 0.05, s * 0.05);
    } else {
        p.drawEllipse(QPointF(r.left() + s * 0.42, r.top() + s * 0.45), s * 0.2, s * 0.15);
        p.drawEllipse(QPointF(r.left() + s * 0.6, r.top() + s * 0.58), s * 0.17, s * 0.13);
    }
}

// A picture that stands in while the real one loads: a light panel with the mark in its middle.
void placeholder(QPainter &p, const QRectF &r)
{
    // The panel fills the whole rectangle, and the mark is sized from the shorter side so it fits
    // any aspect. For logo480_150, s is 0.32*150 = 48, so the mark is a 48-pt square centred at
    // (240,75) with 9.6 corners, and its text is int(12.48) = 12 px. For logo320_230, s is 73.6
    // and the text is 19 px.
    p.fillRect(r, QColor(0xee, 0xee, 0xee));
    const double s = qMin(r.width(), r.height()) * 0.32;
    const QRectF mark(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd6, 0xd6, 0xd6));
    p.drawRoundedRect(mark, s * 0.2, s * 0.2);
    text(p, mark, QStringLiteral("城市\n新闻"), Qt::white, s * 0.26);
}

// A small badge of a news row: a coloured outline with a word.
void badge(QPainter &p, const QRectF &r, const QString &word, const QColor &color)
{
    // The outline is drawn before text() replaces the pen with a plain one of the same colour. For
    // 50×25 the inset box is 44×15 and the word is int(10.5) = 10 px, regular weight.
    p.setPen(pen(color, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(3, 5, -3, -5), 3, 3);
    text(p, r.adjusted(3, 5, -3, -5), word, color, r.height() * 0.42, false);
}

// Outline of a five-pointed star. The ten vertices alternate between the outer radius (0.3 of the
// width) and the inner radius (0.45 of that), stepping by π/5 = 36° from straight up. For d7 (50
// pt) the radii are 15 and 6.75.
void star(QPainter &p, const QRectF &r, const QColor &color)
{
    QPainterPath path;
    const QPointF c = r.center();
    const double outer = r.width() * 0.3, inner = outer * 0.45;
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double d = i % 2 ? inner : outer;
        const QPointF pt(c.x() + d * std::cos(a), c.y() + d * std::sin(a));
        // The first vertex starts the path and every later one extends it, so the loop needs no
        // separate first step.
        i ? path.lineTo(pt) : path.moveTo(pt);
    }
    path.closeSubpath();
    p.setPen(pen(color, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// The box and the tail are separate subpaths and are only stroked. So the box's lower edge stays
// drawn across the tail's base, and the tail is an open V hanging from it, down to 0.76 of the
// size.
void speech(QPainter &p, const QRectF &r, const QColor &color)
{
    const double s = r.width();
    QPainterPath path;
    path.addRoundedRect(QRectF(r.left() + s * 0.22, r.top() + s * 0.28, s * 0.56, s * 0.36), 4, 4);
    path.moveTo(r.left() + s * 0.36, r.top() + s * 0.64);
    path.lineTo(r.left() + s * 0.32, r.top() + s * 0.76);
    path.lineTo(r.left() + s * 0.48, r.top() + s * 0.64);
    p.setPen(pen(color, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// A round button of a share target: its colour and its word.
void target(QPainter &p, const QRectF &r, const QColor &color, const QString &word)
{
    // The disc is inset by 12% on each side, while the word is centred in the full box at a fifth
    // of its height. For share1 (80 pt) the disc is 60.8 across and the word is 16 px.
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(r.adjusted(r.width() * 0.12, r.height() * 0.12, -r.width() * 0.12, -r.height() * 0.12));
    text(p, r, word, Qt::white, r.height() * 0.2);
}

// A district's tile of the district grid: a coloured rounded square with a white landmark along
// its lower part, leaving its middle free for the name the button draws over it.
void districtTile(QPainter &p, const QRectF &r, const QColor &color, const std::function<void(QPainter &, const QRectF &)> &landmark)
{
    // The ground runs from a lighter shade of color at the top to color itself at the bottom, so
    // each district keeps its own hue.
    QLinearGradient ground(r.topLeft(), r.bottomLeft());
    ground.setColorAt(0, color.lighter(118));
    ground.setColorAt(1, color);
    p.setPen(Qt::NoPen);
    p.setBrush(ground);
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), r.width() * 0.1, r.width() * 0.1);
    // The band spans 0.16–0.84 of the width and 0.64–0.90 of the height. For a 120-pt tile that is
    // (19.2, 76.8, 81.6, 31.2). The upper part stays plain for the name.
    const QRectF band(r.left() + r.width() * 0.16, r.top() + r.height() * 0.64, r.width() * 0.68, r.height() * 0.26);
    p.setPen(Qt::NoPen);
    // Landmarks draw only with whatever brush and pen they are given. So the translucent white
    // fill and the empty pen must be set here, before landmark runs. Some landmarks, such as
    // tower, pagoda and boat, reach above the band's top into the tile.
    p.setBrush(QColor(255, 255, 255, 215));
    landmark(p, band);
}

// Landmarks, each drawn into its band with the current brush.
void cityGate(QPainter &p, const QRectF &b)
{
    // A wall with a doorway cut out, under a trapezoid roof. The roof spans 0.2–0.8 of the width
    // at 0.38 of the height and narrows to 0.3–0.7 at the top, leaving a thin gap above the wall
    // at 0.42.
    QPainterPath wall;
    wall.addRect(QRectF(b.left() + b.width() * 0.08, b.top() + b.height() * 0.42, b.width() * 0.84, b.height() * 0.58));
    QPainterPath arch;
    // The arch runs to 1.12 of the band height, past the wall's bottom at 1.0. So its lower
    // rounded corners fall outside the wall, and the subtraction leaves an opening rounded only at
    // the top and open at the ground.
    arch.addRoundedRect(QRectF(b.center().x() - b.width() * 0.1, b.top() + b.height() * 0.62, b.width() * 0.2, b.height() * 0.5),
                        b.width() * 0.1, b.width() * 0.1);
    p.drawPath(wall.subtracted(arch));
    p.drawPolygon(QPolygonF({QPointF(b.left() + b.width() * 0.2, b.top() + b.height() * 0.38),
                             QPointF(b.left() + b.width() * 0.3, b.top()), QPointF(b.right() - b.width() * 0.3, b.top()),
                             QPointF(b.right() - b.width() * 0.2, b.top() + b.height() * 0.38)}));
}

void bridge(QPainter &p, const QRectF &b)
{
    QPainterPath deck;
    // The deck is a strip from 0.3 to 0.44 of the band height across the full width.
    deck.addRect(QRectF(b.left(), b.top() + b.height() * 0.3, b.width(), b.height() * 0.14));
    QPainterPath span;
    span.moveTo(b.left(), b.bottom());
    // The span is a crescent. The outer quadratic runs between the bottom corners with its control
    // point 0.3 h above the band, so its apex is at 0.25·1 + 0.5·(−0.3) + 0.25·1 = 0.35 h, inside
    // the deck. The inner curve's apex is at 0.6 h, leaving legs 0.1 of the width thick.
    span.quadTo(b.center().x(), b.top() - b.height() * 0.3, b.right(), b.bottom());
    span.lineTo(b.right() - b.width() * 0.1, b.bottom());
    span.quadTo(b.center().x(), b.top() + b.height() * 0.2, b.left() + b.width() * 0.1, b.bottom());
    span.closeSubpath();
    // The deck and the span overlap, so they are merged before filling. Drawn one after the other,
    // the translucent brush would be laid twice on the overlap and show there.
    p.drawPath(deck.united(span));
}

void skyline(QPainter &p, const QRectF &b)
{
    // Six buildings, each in a sixth of the band with 10% margins on both sides, standing on the
    // bottom edge. Their heights are the listed fractions of the band height, and the array length
    // must match the loop count of six.
    const double heights[] = {0.55, 0.85, 0.4, 1.0, 0.65, 0.75};
    const double w = b.width() / 6;
    for (int i = 0; i < 6; ++i)
        p.drawRect(QRectF(b.left() + i * w + w * 0.1, b.bottom() - b.height() * heights[i], w * 0.8, b.height() * heights[i]));
}

// The mast starts 0.2 h above the band and the ball's radius comes from the height, so it stays
// round in the wide band. The base is a trapezoid from 0.4 h down to the bottom, 0.08 of the width
// across at the top and 0.32 at the foot.
void tower(QPainter &p, const QRectF &b)
{
    const double cx = b.center().x();
    p.drawRect(QRectF(cx - b.width() * 0.015, b.top() - b.height() * 0.2, b.width() * 0.03, b.height() * 0.3));
    p.drawEllipse(QPointF(cx, b.top() + b.height() * 0.28), b.height() * 0.16, b.height() * 0.16);
    p.drawPolygon(QPolygonF({QPointF(cx - b.width() * 0.04, b.top() + b.height() * 0.4), QPointF(cx + b.width() * 0.04, b.top() + b.height() * 0.4),
                             QPointF(cx + b.width() * 0.16, b.bottom()), QPointF(cx - b.width() * 0.16, b.bottom())}));
}

// Draws rows of wavy strokes in translucent white, with a pen 0.1 of the box height thick.
// save/restore puts the caller's pen and brush back afterwards, so the filled shapes a landmark
// draws after or around the waves keep the tile's brush.
void waves(QPainter &p, const QRectF &b, int rows)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(QColor(255, 255, 255, 215), b.height() * 0.1));
    for (int row = 0; row < rows; ++row) {
        QPainterPath wave;
        // Rows start 0.12 h above the bottom and climb by 0.28 h each.
        const double y = b.bottom() - b.height() * (0.12 + row * 0.28);
        wave.moveTo(b.left(), y);
        const double step = b.width() / 4;
        // Four quadratic segments, each a quarter of the width. Their control points alternate
        // 0.12 h above and below the row, so each crest or trough peaks at half that, 0.06 h.
        for (int i = 0; i < 4; ++i)
            wave.quadTo(b.left() + step * (i + 0.5), y - b.height() * (i % 2 ? -0.12 : 0.12), b.left() + step * (i + 1), y);
        p.drawPath(wave);
    }
    p.restore();
}

void lakePavilion(QPainter &p, const QRectF &b)
{
    // The pavilion fills the upper 55% of the band: a roof triangle 0.44 of the width wide at its
    // base, and two thin pillars below it.
    const QRectF top(b.left(), b.top(), b.width(), b.height() * 0.55);
    const double cx = top.center().x();
    p.drawPolygon(QPolygonF({QPointF(cx - top.width() * 0.22, top.top() + top.height() * 0.45), QPointF(cx, top.top()),
                             QPointF(cx + top.width() * 0.22, top.top() + top.height() * 0.45)}));
    p.drawRect(QRectF(cx - top.width() * 0.14, top.top() + top.height() * 0.45, top.width() * 0.04, top.height() * 0.55));
    p.drawRect(QRectF(cx + top.width() * 0.1, top.top() + top.height() * 0.45, top.width() * 0.04, top.height() * 0.55));
    // The water box starts at half the band, slightly over the pillars' feet at 0.55, so the
    // single wave row lies across the base of the pavilion.
    waves(p, QRectF(b.left(), b.top() + b.height() * 0.5, b.width(), b.height() * 0.5), 1);
}

void mountains(QPainter &p, const QRectF &b)
{
    // Two filled peaks: a taller one peaking at 0.32 of the width, and a lower one peaking at 0.7
    // and 0.3 h down. They overlap at their feet between 0.4 and 0.62 of the width.
    p.drawPolygon(QPolygonF({QPointF(b.left(), b.bottom()), QPointF(b.left() + b.width() * 0.32, b.top()),
                             QPointF(b.left() + b.width() * 0.62, b.bottom())}));
    p.drawPolygon(QPolygonF({QPointF(b.left() + b.width() * 0.4, b.bottom()), QPointF(b.left() + b.width() * 0.7, b.top() + b.height() * 0.3),
                             QPointF(b.right(), b.bottom())}));
}

// Four tiers stacked from the bottom. Tier i has half-width 0.22−0.04i of the band width (0.22,
// 0.18, 0.14, 0.10) and starts at y = bottom − 0.25(i+1) h. Each tier is an eave 0.1 h tall over a
// body 0.15 h tall, filling exactly its quarter of the height.
void pagoda(QPainter &p, const QRectF &b)
{
    const double cx = b.center().x();
    for (int i = 0; i < 4; ++i) {
        const double w = b.width() * (0.22 - i * 0.04);
        const double y = b.bottom() - b.height() * (0.25 * (i + 1));
        p.drawPolygon(QPolygonF({QPointF(cx - w, y + b.height() * 0.1), QPointF(cx + w, y + b.height() * 0.1),
                                 QPointF(cx + w * 0.6, y), QPointF(cx - w * 0.6, y)}));
        p.drawRect(QRectF(cx - w * 0.45, y + b.height() * 0.1, w * 0.9, b.height() * 0.15));
    }
    // The spire runs from 0.15 h above the band to 0.05 h below its top, so it joins the top eave.
    p.drawRect(QRectF(cx - b.width() * 0.01, b.top() - b.height() * 0.15, b.width() * 0.02, b.height() * 0.2));
}

void trees(QPainter &p, const QRectF &b)
{
    // Crown centres and heights as fractions of the band. Each crown is 0.26 of the width across,
    // so the three stay apart: 0.05–0.31, 0.37–0.63 and 0.69–0.95.
    const double xs[] = {0.18, 0.5, 0.82};
    const double hs[] = {0.8, 1.0, 0.7};
    for (int i = 0; i < 3; ++i) {
        const double cx = b.left() + b.width() * xs[i];
        const double top = b.bottom() - b.height() * hs[i];
        p.drawPolygon(QPolygonF({QPointF(cx, top), QPointF(cx + b.width() * 0.13, b.bottom() - b.height() * 0.2),
                                 QPointF(cx - b.width() * 0.13, b.bottom() - b.height() * 0.2)}));
        // The trunk rises 0.22 h from the bottom, just past the crown base at 0.2 h, so the two
        // join.
        p.drawRect(QRectF(cx - b.width() * 0.02, b.bottom() - b.height() * 0.22, b.width() * 0.04, b.height() * 0.22));
    }
}

void boat(QPainter &p, const QRectF &b)
{
    const double cx = b.center().x();
    // The hull is a trapezoid from 0.5 to 0.7 h, 0.6 of the width across at deck level and 0.4 at
    // the keel.
    p.drawPolygon(QPolygonF({QPointF(cx - b.width() * 0.3, b.top() + b.height() * 0.5), QPointF(cx + b.width() * 0.3, b.top() + b.height() * 0.5),
                             QPointF(cx + b.width() * 0.2, b.top() + b.height() * 0.7), QPointF(cx - b.width() * 0.2, b.top() + b.height() * 0.7)}));
    // The sail rises from 0.44 h to 0.2 h above the band, on the centre line and to the right of
    // it.
    p.drawPolygon(QPolygonF({QPointF(cx, b.top() - b.height() * 0.2), QPointF(cx + b.width() * 0.2, b.top() + b.height() * 0.44),
                             QPointF(cx, b.top() + b.height() * 0.44)}));
    // One wave row in the lowest 28% of the band, just below the hull.
    waves(p, QRectF(b.left(), b.top() + b.height() * 0.72, b.width(), b.height() * 0.28), 1);
}

void hillsAndSun(QPainter &p, const QRectF &b)
{
    // The sun's radius comes from the height so it stays round. Centred 0.05 h below the band top,
    // it pokes above the band.
    p.drawEllipse(QPointF(b.right() - b.width() * 0.15, b.top() + b.height() * 0.05), b.height() * 0.18, b.height() * 0.18);
    QPainterPath hills;
    hills.moveTo(b.left(), b.bottom());
    // The first hill peaks from the left corner and ends at 0.7 h in the middle. The second rises
    // from there and comes down to the right corner. closeSubpath shuts the shape along the
    // bottom.
    hills.quadTo(b.left() + b.width() * 0.25, b.top() + b.height() * 0.1, b.left() + b.width() * 0.5, b.bottom() - b.height() * 0.3);
    hills.quadTo(b.left() + b.width() * 0.72, b.top() + b.height() * 0.3, b.right(), b.bottom());
    hills.closeSubpath();
    p.drawPath(hills);
}

void cloudTerrace(QPainter &p, const QRectF &b)
{
    const double y = b.top() + b.height() * 0.3;
    // Each circle is built as its own path so the cloud can be merged by union. With the
    // translucent brush, overlapping circles drawn separately would show darker seams.
    const auto circle = [](const QPointF &c, double radius) {
        QPainterPath path;
        path.addEllipse(c, radius, radius);
        return path;
    };
    QPainterPath base;
    // The base rect fills the gap under the three puffs from y down to 0.2 h lower, so the cloud
    // has a flat underside.
    base.addRect(QRectF(b.left() + b.width() * 0.3, y, b.width() * 0.32, b.height() * 0.2));
    const QPainterPath cloud = circle(QPointF(b.left() + b.width() * 0.3, y), b.height() * 0.2)
                                   .united(circle(QPointF(b.left() + b.width() * 0.45, y - b.height() * 0.1), b.height() * 0.28))
                                   .united(circle(QPointF(b.left() + b.width() * 0.62, y), b.height() * 0.2))
                                   .united(base);
    p.drawPath(cloud);
    for (int i = 0; i < 3; ++i) {
        // Three steps narrowing upward: widths of 0.9, 0.68 and 0.46 of the band, each 0.12 h
        // tall. Their bottoms sit at 0.14, 0.28 and 0.42 h above the band bottom, leaving 0.02-h
        // gaps.
        const double w = b.width() * (0.9 - i * 0.22);
        p.drawRect(QRectF(b.center().x() - w / 2, b.bottom() - b.height() * 0.14 * (i + 1), w, b.height() * 0.12));
    }
}


// A menu icon of the user's own page: a coloured rounded tile with a white sign on it.
void userTile(QPainter &p, const QRectF &r, const QColor &color, const std::function<void(QPainter &, const QRectF &)> &sign)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // The corner radius is a quarter of the tile, 4.8 for the 20-pt tiles.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), r.width() * 0.24, r.width() * 0.24);
    // The sign gets the inner 60% of the tile, a 12-pt square at (4,4) for 20-pt tiles. The signs
    // below place lines by fixed point offsets such as 1.5 and 4.5, which only fit that size. The
    // tile leaves an empty pen and a coloured brush, so each sign sets its own.
    sign(p, r.adjusted(r.width() * 0.2, r.height() * 0.2, -r.width() * 0.2, -r.height() * 0.2));
}

QPen whitePen(double width)
{
    // Shorthand for the round-capped white stroke most user signs use.
    return pen(Qt::white, width);
}

void userBackground(QPainter &p, const QRectF &r)
{
    // A vertical wash from the top colour to the bottom one.
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor(0xfb, 0xd3, 0xbd));
    sky.setColorAt(1, QColor(0xfe, 0xf1, 0xe8));
    p.fillRect(r, sky);
    // A quiet skyline along the bottom.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 110));
    const double w = r.width(), h = r.height();
    // Each row is {left, width, height} as fractions of the picture, and every block stands on the
    // bottom edge. For {0.09, 0.08, 0.45} on 320×160, the block is at x 28.8, 25.6 wide and 72
    // tall, so its top is at 88. No block starts between 0.42 and 0.60, which leaves a gap in the
    // middle of the skyline.
    const double blocks[][3] = {{0.00, 0.10, 0.30}, {0.09, 0.08, 0.45}, {0.16, 0.10, 0.26}, {0.25, 0.06, 0.52},
                                {0.30, 0.12, 0.34}, {0.60, 0.09, 0.40}, {0.68, 0.07, 0.58}, {0.74, 0.11, 0.30},
                                {0.84, 0.08, 0.46}, {0.91, 0.09, 0.28}};
    for (const auto &b : blocks)
        p.drawRect(QRectF(w * b[0], h * (1 - b[2]), w * b[1], h * b[2]));
    p.setBrush(QColor(255, 255, 255, 90));
    // The ellipse is centred 0.35 h below the picture and has a vertical radius of 0.7 h. So only
    // its top shows: a dome from 0.65 h down to the edge, 0.9 of the width across.
    p.drawEllipse(QPointF(w * 0.5, h * 1.35), w * 0.45, h * 0.7);
}

void userAvatar(QPainter &p, const QRectF &r)
{
    // Grey ground with a head and shoulders. The shoulder ellipse is centred at 0.95 of the size
    // and reaches below the picture, so the image edge cuts it off into a flat bottom.
    p.fillRect(r, QColor(0xe9, 0xe9, 0xe9));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xbd, 0xbd, 0xbd));
    const double s = r.width();
    p.drawEllipse(QPointF(r.center().x(), r.top() + s * 0.38), s * 0.18, s * 0.18);
    p.drawEllipse(QPointF(r.center().x(), r.top() + s * 0.95), s * 0.36, s * 0.3);
}

// A button of the newspaper reader's foot bar: it lies over the page pictures, so its sign stands
// on a light round tile.
void footTile(QPainter &p, const QRectF &r, const std::function<void(QPainter &, const QRectF &)> &sign)
{
    // The tile is inset 10%, a 36-pt disc at 4.5 for the 45-pt buttons. Its near-opaque fill and
    // thin grey rim keep the sign readable over any page picture.
    const QRectF tile = r.adjusted(r.width() * 0.1, r.height() * 0.1, -r.width() * 0.1, -r.height() * 0.1);
    p.setPen(pen(QColor(0xdd, 0xdd, 0xdd), 1));
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawEllipse(tile);
    // The sign gets the middle of the disc, inset 27%: 36·0.27 ≈ 9.72, so the box is about 16.56
    // pt square.
    sign(p, tile.adjusted(tile.width() * 0.27, tile.height() * 0.27, -tile.width() * 0.27, -tile.height() * 0.27));
}

QList<Picture> pictures()
{
    // Each entry's name is used as the file name as is, so a repeated name would overwrite the
    // earlier file. Sizes are in points; main doubles them into pixels.
    return {
        {"arrow4", {66, 33}, [](QPainter &p, const QRectF &r) { chevronLeft(p, QRectF(r.left() + 4, r.top(), r.height(), r.height()), kDark); }},
        {"arrow2", {66, 33}, [](QPainter &p, const QRectF &r) { chevronLeft(p, QRectF(r.left() + 4, r.top(), r.height(), r.height()), Qt::white); }},
        {"aa", {33, 33}, [](QPainter &p, const QRectF &r) { text(p, r, QStringLiteral("Aa"), kDark, r.height() * 0.55); }},
        {"share5", {33, 33}, [](QPainter &p, const QRectF &r) { share(p, r, kDark); }},
        {"refresh", {33, 33}, [](QPainter &p, const QRectF &r) {
             // For 33 pt the circle box c is (8.25, 8.25, 16.5, 16.5), with radius 8.25.
             p.setPen(pen(kDark, 3));
             const QRectF c = r.adjusted(r.width() * 0.25, r.height() * 0.25, -r.width() * 0.25, -r.height() * 0.25);
             // Qt angles are in sixteenths of a degree, counter-clockwise from three o'clock. The
             // arc starts at 60° and sweeps 300°, ending at 0° and leaving a gap in the upper
             // right.
             p.drawArc(c, 60 * 16, 300 * 16);
             p.setBrush(kDark);
             p.setPen(Qt::NoPen);
             // This is the arc's 60° end. The offset 0.25 of the width equals radius·cos 60°, and
             // 0.07 of the height is close to 0.5 − sin 60°/2 ≈ 0.067. So the arrowhead sits on
             // that end and points right.
             const QPointF tip(c.center().x() + c.width() * 0.25, c.top() + c.height() * 0.07);
             p.drawPolygon(QPolygonF({tip + QPointF(-6, -7), tip + QPointF(7, 0), tip + QPointF(-6, 7)}));
         }},
        {"line2", {320, 1}, [](QPainter &p, const QRectF &r) { p.fillRect(r, QColor(0xdd, 0xdd, 0xdd)); }},
        {"t_line", {5, 44}, [](QPainter &p, const QRectF &r) { p.fillRect(QRectF(r.center().x() - 1, r.top() + 10, 2, r.height() - 20), QColor(0xdd, 0xdd, 0xdd)); }},
        {"b1", {38, 38}, [](QPainter &p, const QRectF &r) { menu(p, r, Qt::white); }},
        {"b2", {45, 45}, [](QPainter &p, const QRectF &r) {
             p.setPen(Qt::NoPen);
             p.setBrush(kRed);
             p.drawEllipse(r.adjusted(2, 2, -2, -2));
             // The disc is inset 2 pt and the word is int(45·0.42) = 18 px.
             text(p, r, QStringLiteral("新"), Qt::white, r.height() * 0.42);
         }},
        {"b3", {38, 38}, [](QPainter &p, const QRectF &r) { person(p, r, Qt::white); }},
        {"t_col", {44, 44}, [](QPainter &p, const QRectF &r) {
             // The printed newspaper: a folded sheet with its masthead, a picture and columns of
             // text, so it is not taken for the channel menu's three bars.
             const double s = r.width();
             // For 44 pt the sheet is (6.16, 8.8, 27.28, 26.4). The fold outline sticks out 0.08
             // of the size to its right.
             const QRectF sheet(r.left() + s * 0.14, r.top() + s * 0.2, s * 0.62, s * 0.6);
             p.setPen(pen(kDark, 2.6));
             p.setBrush(Qt::NoBrush);
             // The inner page peeking out at the fold.
             p.drawPolyline(QPolygonF({QPointF(sheet.right(), sheet.top() + s * 0.1),
                                       QPointF(sheet.right() + s * 0.08, sheet.top() + s * 0.1),
                                       QPointF(sheet.right() + s * 0.08, sheet.bottom() - s * 0.03),
                                       QPointF(sheet.right() - s * 0.02, sheet.bottom())}));
             // With no brush, the order of the fold and the sheet outline does not matter; neither
             // covers the other.
             p.drawRoundedRect(sheet, 1.5, 1.5);
             const double m = s * 0.07;
             // Contents are laid out in the sheet inset by 0.07 of the size (3.08 pt at 44 pt).
             const QRectF inside = sheet.adjusted(m, m, -m, -m);
             p.setPen(Qt::NoPen);
             p.setBrush(kDark);
             // Masthead.
             p.drawRect(QRectF(inside.left(), inside.top(), inside.width(), inside.height() * 0.2));
             // A picture on the left, lines of text beside and below it.
             const double top = inside.top() + inside.height() * 0.35;
             p.drawRect(QRectF(inside.left(), top, inside.width() * 0.42, inside.height() * 0.32));
             p.setPen(pen(kDark, 1.8));
             for (int i = 0; i < 3; ++i) {
                 // Lines at 0.04, 0.18 and 0.32 of the inside height below top, so all three sit
                 // beside the picture block, which is 0.32 tall.
                 const double y = top + inside.height() * (0.04 + 0.14 * i);
                 p.drawLine(QPointF(inside.left() + inside.width() * 0.56, y), QPointF(inside.right(), y));
             }
             p.drawLine(QPointF(inside.left(), inside.bottom()), QPointF(inside.right(), inside.bottom()));
         }},
        {"t_back", {44, 44}, [](QPainter &p, const QRectF &r) { chevronLeft(p, r.adjusted(8, 8, -8, -8), kDark); }},
        {"t_search", {44, 44}, [](QPainter &p, const QRectF &r) { magnifier(p, r, kDark); }},
        {"weixin1", {48, 48}, [](QPainter &p, const QRectF &r) { bubble(p, r, QColor(0x2a, 0xae, 0x67), false); }},
        {"weixin2", {48, 48}, [](QPainter &p, const QRectF &r) { bubble(p, r, QColor(0x2a, 0xae, 0x67), true); }},
        {"logo120", {120, 120}, [](QPainter &p, const QRectF &r) {
             p.setPen(Qt::NoPen);
             p.setBrush(kRed);
             // The 24-pt corners are a fifth of the 120-pt side. The two-line word is int(31.2) =
             // 31 px.
             p.drawRoundedRect(r, 24, 24);
             text(p, r, QStringLiteral("城市\n新闻"), Qt::white, r.height() * 0.26);
         }},
        {"loading3", {160, 160}, [](QPainter &p, const QRectF &r) {
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0xee, 0xee, 0xee));
             // The disc is inset 20 pt, 120 across, and the word is int(22.4) = 22 px.
             p.drawEllipse(r.adjusted(20, 20, -20, -20));
             text(p, r, QStringLiteral("加载中"), kGrey, r.height() * 0.14, false);
         }},
        {"left1", {180, 60}, [](QPainter &p, const QRectF &r) {
             p.setPen(Qt::NoPen);
             p.setBrush(kRed);
             // The small square is 36 pt at (14,12), vertically centred in the 60-pt row.
             p.drawRoundedRect(QRectF(r.left() + 14, r.top() + 12, 36, 36), 8, 8);
             text(p, QRectF(r.left() + 14, r.top() + 12, 36, 36), QStringLiteral("城"), Qt::white, 20);
             // The font is set by hand instead of through text(), because text() always centres
             // while the wordmark must be left-aligned after the square. This matches text()'s
             // font: same family, bold, 20 px.
             QFont f(QStringLiteral("Noto Sans CJK SC"));
             f.setPixelSize(20);
             f.setBold(true);
             p.setFont(f);
             p.setPen(kDark);
             p.drawText(QRectF(r.left() + 60, r.top(), r.width() - 60, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                        QStringLiteral("城市新闻"));
         }},
        {"left2", {5, 45}, [](QPainter &p, const QRectF &r) { p.fillRect(r, Qt::white); }},
        {"left3", {10, 10}, [](QPainter &p, const QRectF &r) {
             p.setPen(pen(kGrey, 1.5));
             // A right-pointing chevron kept 3 pt in from the sides and 1.5 pt from top and
             // bottom.
             p.drawPolyline(QPolygonF({QPointF(r.left() + 3, r.top() + 1.5), QPointF(r.right() - 3, r.center().y()),
                                       QPointF(r.left() + 3, r.bottom() - 1.5)}));
         }},
        {"SkipAd", {50, 50}, [](QPainter &p, const QRectF &r) {
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0, 0, 0, 110));
             // A translucent dark disc inset 4 pt, with the word at int(13) = 13 px.
             p.drawEllipse(r.adjusted(4, 4, -4, -4));
             text(p, r, QStringLiteral("跳过"), Qt::white, r.height() * 0.26);
         }},
        {"loading1", {320, 568}, [](QPainter &p, const QRectF &r) {
             p.fillRect(r, Qt::white);
             // For 320×568 the logo is an 80-pt square at x 120, y 0.36·568 = 204.48.
             const QRectF logo(r.center().x() - 40, r.height() * 0.36, 80, 80);
             p.setPen(Qt::NoPen);
             p.setBrush(kRed);
             p.drawRoundedRect(logo, 16, 16);
             text(p, logo, QStringLiteral("城市\n新闻"), Qt::white, 20);
             // The caption strip starts 16 pt under the logo and is 24 pt tall.
             text(p, QRectF(r.left(), logo.bottom() + 16, r.width(), 24), QStringLiteral("正在加载"), kGrey, 14, false);
         }},
        {"logo320_230", {320, 230}, [](QPainter &p, const QRectF &r) { placeholder(p, r); }},
        {"logo480_150", {480, 150}, [](QPainter &p, const QRectF &r) { placeholder(p, r); }},
        {"logo320_160", {320, 160}, [](QPainter &p, const QRectF &r) { placeholder(p, r); }},
        {"client_icon_type_1", {50, 25}, [](QPainter &p, const QRectF &r) { badge(p, r, QStringLiteral("热点"), kRed); }},
        {"client_icon_type_2", {50, 25}, [](QPainter &p, const QRectF &r) { badge(p, r, QStringLiteral("推荐"), QColor(0x2b, 0x7c, 0xe9)); }},
        {"client_icon_type_3", {50, 25}, [](QPainter &p, const QRectF &r) { badge(p, r, QStringLiteral("专题"), QColor(0x2a, 0xae, 0x67)); }},
        {"client_icon_type_4", {50, 25}, [](QPainter &p, const QRectF &r) { badge(p, r, QStringLiteral("独家"), QColor(0xe8, 0x8b, 0x00)); }},
        {"client_icon_type_5", {50, 25}, [](QPainter &p, const QRectF &r) { badge(p, r, QStringLiteral("视频"), QColor(0x8e, 0x44, 0xad)); }},
        {"d5", {50, 50}, [](QPainter &p, const QRectF &r) { chevronLeft(p, r.adjusted(13, 13, -13, -13), kDark); }},
        {"d11", {125, 50}, [](QPainter &p, const QRectF &r) {
             p.setPen(pen(QColor(0xcc, 0xcc, 0xcc), 1));
             p.setBrush(Qt::white);
             // The field is inset to 113×30. A radius of 15, half its height, makes its ends fully
             // round.
             p.drawRoundedRect(r.adjusted(6, 10, -6, -10), 15, 15);
             text(p, r.adjusted(6, 10, -6, -10), QStringLiteral("写评论..."), kGrey, 13, false);
         }},
        {"d10", {50, 50}, [](QPainter &p, const QRectF &r) { speech(p, r, kDark); }},
        {"d6", {50, 50}, [](QPainter &p, const QRectF &r) { share(p, r.adjusted(10, 10, -10, -10), kDark); }},
        {"d7", {50, 50}, [](QPainter &p, const QRectF &r) { star(p, r, kDark); }},
        {"relative", {20, 20}, [](QPainter &p, const QRectF &r) {
             p.setPen(Qt::NoPen);
             p.setBrush(kRed);
             // A bar 5 pt wide at x 7, with 3 pt free above and below.
             p.drawRect(QRectF(r.left() + 7, r.top() + 3, 5, r.height() - 6));
         }},
        {"share1", {80, 80}, [](QPainter &p, const QRectF &r) { target(p, r, QColor(0xe6, 0x16, 0x2d), QStringLiteral("微博")); }},
        {"share2", {80, 80}, [](QPainter &p, const QRectF &r) { target(p, r, QColor(0x2a, 0xae, 0x67), QStringLiteral("微信")); }},
        {"share3", {80, 80}, [](QPainter &p, const QRectF &r) { target(p, r, QColor(0x3c, 0xb0, 0x34), QStringLiteral("朋友圈")); }},
        {"share4", {320, 112}, [](QPainter &p, const QRectF &r) {
             p.fillRect(r, QColor(0xf5, 0xf5, 0xf5));
             // Only the caption is drawn, at the top of the grey panel.
             text(p, QRectF(r.left(), r.top() + 4, r.width(), 20), QStringLiteral("分享到"), kGrey, 12, false);
         }},
        {"play", {80, 80}, [](QPainter &p, const QRectF &r) {
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0, 0, 0, 120));
             // The disc is inset 10 pt, 60 across.
             p.drawEllipse(r.adjusted(10, 10, -10, -10));
             p.setBrush(Qt::white);
             const QPointF c = r.center();
             // The vertices run from −9 to +15 about the centre, so the triangle's centroid is at
             // x −1, close to the disc centre.
             p.drawPolygon(QPolygonF({c + QPointF(-9, -14), c + QPointF(15, 0), c + QPointF(-9, 14)}));
         }},
        {"arrow_1", {6, 6}, [](QPainter &p, const QRectF &r) {
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0x66, 0x99, 0x77));
             // A small filled triangle pointing right, starting 1 pt in from the left.
             p.drawPolygon(QPolygonF({QPointF(r.left() + 1, r.top()), QPointF(r.right(), r.center().y()), QPointF(r.left() + 1, r.bottom())}));
         }},
        {"qx1", {120, 120}, [](QPainter &p, const QRectF &r) { districtTile(p, r, QColor(0xc0, 0x39, 0x2b), cityGate); }},
        {"qx2", {120, 120}, [](QPainter &p, const QRectF &r) { districtTile(p, r, QColor(0x2e, 0x86, 0xc1), bridge); }},
        {"qx3", {120, 120}, [](QPainter &p, const QRectF &r) { districtTile(p, r, QColor(0x7d, 0x3c, 0x98), skyline); }},
        {"qx4", {120, 120}, [](QPainter &p, const QRectF &r) { districtTile(p, r, QColor(0x17, 0xa5, 0x89), tower); }},
        {"qx5", {120, 120}, [](QPainter &p, const QRectF &r) { districtTile(p, r, QColor(0x28, 0x74, 0xa6), lakePavilion); }},
        {"qx6", {120, 120}, [](QPainter &p, const QRectF &r) { districtTile(p, r, QColor(0x28, 0xb4, 0x63), mountains); }},
        {"qx7", {120, 120}, [](QPainter &p, const QRectF &r) { districtTile(p, r, QColor(0xca, 0x6f, 0x1e), pagoda); }},
        {"qx8", {120, 120}, [](QPainter &p, const QRectF &r) { districtTile(p, r, QColor(0x1d, 0x83, 0x48), trees); }},
        {"qx9", {120, 120}, [](QPainter &p, const QRectF &r) { districtTile(p, r, QColor(0xb7, 0x95, 0x0b), boat); }},
        {"qx10", {120, 120}, [](QPainter &p, const QRectF &r) { districtTile(p, r, QColor(0x14, 0x8f, 0x77), hillsAndSun); }},
        {"qx11", {120, 120}, [](QPainter &p, const QRectF &r) { districtTile(p, r, QColor(0x5d, 0x6d, 0x7e), cloudTerrace); }},
        {"user_bg", {320, 160}, [](QPainter &p, const QRectF &r) { userBackground(p, r); }},
        {"user_av", {100, 100}, [](QPainter &p, const QRectF &r) { userAvatar(p, r); }},
        {"user_rec", {20, 20}, [](QPainter &p, const QRectF &r) {
             // A flag: the pole is a stroke at 1 pt in, and the pennant starts 1.5 pt in so it
             // clears the round-capped pole. The pennant reaches the box's right edge at 0.3 of
             // its height.
             userTile(p, r, QColor(0xf2, 0x6b, 0x3a), [](QPainter &p, const QRectF &b) {
                 // A flag on its pole.
                 p.setPen(whitePen(1.4));
                 p.drawLine(QPointF(b.left() + 1, b.top()), QPointF(b.left() + 1, b.bottom()));
                 p.setPen(Qt::NoPen);
                 p.setBrush(Qt::white);
                 p.drawPolygon(QPolygonF({QPointF(b.left() + 1.5, b.top()), QPointF(b.right(), b.top() + b.height() * 0.3),
                                          QPointF(b.left() + 1.5, b.top() + b.height() * 0.6)}));
             });
         }},
        {"user_fa", {20, 20}, [](QPainter &p, const QRectF &r) {
             userTile(p, r, QColor(0xf5, 0xa6, 0x23), [](QPainter &p, const QRectF &b) {
                 QPainterPath path;
                 const QPointF c = b.center();
                 // The outer radius is 0.55 of the 12-pt box, 6.6, so the points reach past the
                 // box into the tile's margin.
                 const double outer = b.width() * 0.55, inner = outer * 0.45;
                 for (int i = 0; i < 10; ++i) {
                     const double a = -M_PI / 2 + i * M_PI / 5;
                     const double d = i % 2 ? inner : outer;
                     // A five-point star's top point reaches the full outer radius up, but its
                     // lowest points only reach outer·sin 54° ≈ 0.81 down: −6.6 against +5.34.
                     // Adding 0.4 moves it to −6.2 and +5.74, bringing it nearer the middle.
                     const QPointF pt(c.x() + d * std::cos(a), c.y() + d * std::sin(a) + 0.4);
                     i ? path.lineTo(pt) : path.moveTo(pt);
                 }
                 path.closeSubpath();
                 p.setPen(Qt::NoPen);
                 p.setBrush(Qt::white);
                 p.drawPath(path);
             });
         }},
        {"user_comment", {20, 20}, [](QPainter &p, const QRectF &r) {
             userTile(p, r, QColor(0x2b, 0x7c, 0xe9), [](QPainter &p, const QRectF &b) {
                 QPainterPath path;
                 // The box starts half a point down and ends at 0.7 of the height plus that half
                 // point. The tail starts at 0.7, so the two overlap by 0.5 pt.
                 path.addRoundedRect(QRectF(b.left(), b.top() + 0.5, b.width(), b.height() * 0.7), 2, 2);
                 path.moveTo(b.left() + b.width() * 0.25, b.top() + b.height() * 0.7);
                 path.lineTo(b.left() + b.width() * 0.2, b.bottom());
                 path.lineTo(b.left() + b.width() * 0.5, b.top() + b.height() * 0.7);
                 p.setPen(Qt::NoPen);
                 p.setBrush(Qt::white);
                 // simplified() merges the box and the tail into one outline. Without it, the
                 // strip where they overlap would be left unfilled under the path's default
                 // odd-even fill.
                 p.drawPath(path.simplified());
             });
         }},
        {"user_ac", {20, 20}, [](QPainter &p, const QRectF &r) {
             userTile(p, r, QColor(0x2a, 0xae, 0x67), [](QPainter &p, const QRectF &b) {
                 // A calendar leaf.
                 p.setPen(whitePen(1.2));
                 p.setBrush(Qt::NoBrush);
                 // The leaf starts 1.5 pt down to leave room for the rings. The line at 4.5 pt
                 // marks off its header.
                 p.drawRoundedRect(QRectF(b.left(), b.top() + 1.5, b.width(), b.height() - 1.5), 1.5, 1.5);
                 p.drawLine(QPointF(b.left(), b.top() + 4.5), QPointF(b.right(), b.top() + 4.5));
                 // Two binder rings, 3 pt in from each side, rising from the top of the box to 2.5
                 // pt down.
                 p.drawLine(QPointF(b.left() + 3, b.top()), QPointF(b.left() + 3, b.top() + 2.5));
                 p.drawLine(QPointF(b.right() - 3, b.top()), QPointF(b.right() - 3, b.top() + 2.5));
             });
         }},
        {"user_topic", {20, 20}, [](QPainter &p, const QRectF &r) {
             userTile(p, r, QColor(0x8e, 0x44, 0xad), [](QPainter &p, const QRectF &b) {
                 // A pencil across the tile.
                 p.setPen(whitePen(2.2));
                 // The thick stroke is the pencil body. The thin one continues it from its lower
                 // end to the box corner as the tip.
                 p.drawLine(QPointF(b.left() + 1.5, b.bottom() - 1.5), QPointF(b.right() - 1, b.top() + 1));
                 p.setPen(whitePen(1));
                 p.drawLine(QPointF(b.left(), b.bottom()), QPointF(b.left() + 1.5, b.bottom() - 1.5));
             });
         }},
        {"user_post", {20, 20}, [](QPainter &p, const QRectF &r) {
             userTile(p, r, QColor(0x17, 0xa5, 0x89), [](QPainter &p, const QRectF &b) {
                 // Two speech bubbles, one answering the other.
                 p.setPen(Qt::NoPen);
                 p.setBrush(Qt::white);
                 p.drawRoundedRect(QRectF(b.left(), b.top(), b.width() * 0.7, b.height() * 0.5), 1.5, 1.5);
                 // The answering bubble is lighter and lower right, overlapping the first by 0.3
                 // of the width.
                 p.setBrush(QColor(255, 255, 255, 170));
                 p.drawRoundedRect(QRectF(b.left() + b.width() * 0.3, b.top() + b.height() * 0.55, b.width() * 0.7,
                                          b.height() * 0.45),
                                   1.5, 1.5);
             });
         }},
        {"user_clear_cache", {20, 20}, [](QPainter &p, const QRectF &r) {
             userTile(p, r, QColor(0xe7, 0x4c, 0x3c), [](QPainter &p, const QRectF &b) {
                 // A bin with its lid.
                 p.setPen(whitePen(1.2));
                 // Lid at 2 pt, with a 3-pt handle above it at 0.5 pt. The bin outline starts 1.5
                 // pt under the lid and narrows by 1 pt on each side toward its base.
                 p.drawLine(QPointF(b.left(), b.top() + 2), QPointF(b.right(), b.top() + 2));
                 p.drawLine(QPointF(b.center().x() - 1.5, b.top() + 0.5), QPointF(b.center().x() + 1.5, b.top() + 0.5));
                 p.setBrush(Qt::NoBrush);
                 p.drawPolygon(QPolygonF({QPointF(b.left() + 1.5, b.top() + 3.5), QPointF(b.right() - 1.5, b.top() + 3.5),
                                          QPointF(b.right() - 2.5, b.bottom()), QPointF(b.left() + 2.5, b.bottom())}));
             });
         }},
        {"user_about_us", {20, 20}, [](QPainter &p, const QRectF &r) {
             userTile(p, r, QColor(0x7f, 0x8c, 0x8d), [](QPainter &p, const QRectF &b) {
                 // "i" for information.
                 p.setPen(Qt::NoPen);
                 p.setBrush(Qt::white);
                 // A 1.3-pt dot, then a stem from 4 pt down to the box bottom, 2.2 pt wide and
                 // rounded.
                 p.drawEllipse(QPointF(b.center().x(), b.top() + 1.4), 1.3, 1.3);
                 p.drawRoundedRect(QRectF(b.center().x() - 1.1, b.top() + 4, 2.2, b.height() - 4), 1, 1);
             });
         }},
        {"alipay_logo", {40, 40}, [](QPainter &p, const QRectF &r) {
             // The wallet's mark on the pay button: a white tile with a blue "支".
             p.setPen(Qt::NoPen);
             p.setBrush(Qt::white);
             // Inset 1 pt with 7-pt corners. The glyph is int(40·0.62) = 24 px, bold, centred.
             p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 7, 7);
             QFont font(QStringLiteral("Noto Sans CJK SC"));
             font.setPixelSize(int(r.height() * 0.62));
             font.setBold(true);
             p.setFont(font);
             p.setPen(QColor(0x16, 0x77, 0xff));
             p.drawText(r, Qt::AlignCenter, QStringLiteral("支"));
         }},
        {"n1", {45, 45}, [](QPainter &p, const QRectF &r) {
             // The pages: four sheets in a grid.
             footTile(p, r, [](QPainter &p, const QRectF &b) {
                 p.setPen(pen(kDark, 1.6));
                 p.setBrush(Qt::NoBrush);
                 // Two-by-two cells with a gap of 0.14 of the box. For a 16.56-pt box the gap is
                 // about 2.32 and each cell about 7.12 square. Cell i goes to column i%2 and row
                 // i/2.
                 const double gap = b.width() * 0.14, w = (b.width() - gap) / 2, h = (b.height() - gap) / 2;
                 for (int i = 0; i < 4; ++i)
                     p.drawRoundedRect(QRectF(b.left() + (i % 2) * (w + gap), b.top() + (i / 2) * (h + gap), w, h), 1, 1);
             });
         }},
        {"n2", {45, 45}, [](QPainter &p, const QRectF &r) {
             // The contents: a list of lines with their bullets.
             footTile(p, r, [](QPainter &p, const QRectF &b) {
                 for (int i = 0; i < 3; ++i) {
                     // Rows at 0.12, 0.50 and 0.88 of the height.
                     const double y = b.top() + b.height() * (0.12 + 0.38 * i);
                     // The pen is switched inside the loop because each bullet is filled without
                     // outline while each line needs the dark stroke.
                     p.setPen(Qt::NoPen);
                     p.setBrush(kRed);
                     p.drawEllipse(QPointF(b.left() + 1.5, y), 1.6, 1.6);
                     p.setPen(pen(kDark, 1.6));
                     p.drawLine(QPointF(b.left() + b.width() * 0.3, y), QPointF(b.right(), y));
                 }
             });
         }},
        {"n3", {45, 45}, [](QPainter &p, const QRectF &r) {
             // The calendar: a leaf with its rings and one day marked.
             footTile(p, r, [](QPainter &p, const QRectF &b) {
                 p.setPen(pen(kDark, 1.6));
                 p.setBrush(Qt::NoBrush);
                 // The leaf takes the lower 88% of the box. The rings drawn next rise from the box
                 // top to 0.22 of its height, crossing the leaf's top edge.
                 const QRectF leaf(b.left(), b.top() + b.height() * 0.12, b.width(), b.height() * 0.88);
                 p.drawRoundedRect(leaf, 1.5, 1.5);
                 p.drawLine(QPointF(leaf.left(), leaf.top() + leaf.height() * 0.3),
                            QPointF(leaf.right(), leaf.top() + leaf.height() * 0.3));
                 p.drawLine(QPointF(b.left() + b.width() * 0.28, b.top()), QPointF(b.left() + b.width() * 0.28, b.top() + b.height() * 0.22));
                 p.drawLine(QPointF(b.right() - b.width() * 0.28, b.top()), QPointF(b.right() - b.width() * 0.28, b.top() + b.height() * 0.22));
                 p.setPen(Qt::NoPen);
                 p.setBrush(kRed);
                 // The marked day is a filled red cell in the lower right of the leaf, below the
                 // header line at 0.3.
                 p.drawRect(QRectF(leaf.left() + leaf.width() * 0.55, leaf.top() + leaf.height() * 0.52, leaf.width() * 0.25,
                                   leaf.height() * 0.28));
             });
         }},
    };
}
}

int main(int argc, char *argv[])
{
    // Setting the platform before QGuiApplication is built lets the tool run without a display. It
    // has no effect once the application exists.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A QGuiApplication must exist for text() and the other font drawing to work.
    QGuiApplication app(argc, argv);
    // The first argument overrides the output folder. The default is a path relative to the
    // working directory.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("app/resources/images");
    // Creates the folder and any missing parents. The result is not checked, and each save below
    // is tried regardless.
    QDir().mkpath(out);
    QTextStream log(stdout);
    for (const Picture &picture : pictures()) {
        // Points are doubled and rounded into pixels: arrow4's 66×33 becomes 132×66, and line2's
        // 320×1 becomes 640×2. expandedTo keeps each side at least one pixel, so a size that
        // rounds to zero still gives a valid image.
        const QSize pixels = (picture.points * 2).toSize().expandedTo(QSize(1, 1));
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        // A new QImage's pixels are not cleared, so it must be filled with transparency before any
        // icon leaves parts unpainted.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // With the scale of two, each drawer can use point coordinates and fixed point offsets,
        // yet fill every pixel of the doubled image.
        painter.scale(2, 2);
        picture.draw(painter, QRectF(QPointF(0, 0), picture.points));
        // The painter is ended before saving, so all drawing is finished on the image that gets
        // written.
        painter.end();
        const QString path = out + QLatin1Char('/') + QString::fromLatin1(picture.name) + QStringLiteral(".png");
        // The format is taken from the ".png" suffix. The return value is ignored, so a failed
        // write is still logged below as if it had been written.
        image.save(path);
        log << path << '\n';
    }
    return 0;
}
