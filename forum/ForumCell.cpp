/*
 * Builds a board's cell: a transparent cell holding a rounded, bordered card inset by one point,
 * with a drop shadow, and labels laid over it. The constructor makes the card before calling
 * setup. setup runs its steps in order, and of them only setLabel creates views.
 */
#include "ForumCell.h"

#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "Label.h"
#include "View.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>

namespace {
// The card: its background inside a one-point border, both with rounded corners.
class BorderedCard : public View
{
public:
    BorderedCard(const QRectF &frame, QWidget *parent)
        : View(frame, parent)
    {
    }

    QColor border;
    double radius = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-point inset centres the one-point pen on the inset edge, so the whole stroke
        // falls inside the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(border, 1));
        painter.setBrush(backgroundColor());
        painter.drawRoundedRect(box, radius, radius);
    }
};

// The three count labels share this Arial 11 font and carry the given object name.
Label *smallLabel(QWidget *cell, const QRectF &frame, const char *name)
{
    auto *label = new Label(frame, cell);
    label->setObjectName(QLatin1String(name));
    label->setFont(Fonts::named(QStringLiteral("Arial"), 11));
    return label;
}
}

ForumCell::ForumCell(const QRectF &frame, QWidget *parent)
    : CollectionViewCell(frame, parent)
{
    setBackgroundColor(Qt::transparent);
    const QRectF bounds(QPointF(0, 0), frameOf(this).size());
    // The card is inset by one point on every side of the cell's own bounds.
    auto *card = new BorderedCard(bounds.adjusted(1, 1, -1, -1), this);
    card->setObjectName(QStringLiteral("viewOfCard"));
    card->setBackgroundColor(Format::GetColorWithHex(0xF1F1F1));
    card->border = Format::GetColorWithHex(0xCDCDCD);
    card->radius = 3;
    auto *shadow = new QGraphicsDropShadowEffect(card);
    QColor shade = Format::GetColorWithHex(0xCDCDCD);
    // The shadow uses the border's grey at half alpha, offset 5 right and 5 down.
    shade.setAlphaF(0.5);
    shadow->setColor(shade);
    shadow->setOffset(5, 5);
    shadow->setBlurRadius(3);
    card->setGraphicsEffect(shadow);
    setup();
}

void ForumCell::setup()
{
    setupView();
    setLabel();
    setLine();
    setupPrice();
}

void ForumCell::setLabel()
{
    const double w = frameOf(this).width();
    // Positions come from the cell's width. For example, a width of 150 gives a name label 142
    // wide at x 10, and count labels 50 wide at x 10, 45 and 95. The name label is 50 tall, with
    // unlimited lines and character wrapping.
    labelForumName = new Label(QRectF(10, 0, w - 8, 50), this);
    labelForumName->setObjectName(QStringLiteral("labelForumName"));
    labelForumName->setFont(Fonts::named(QStringLiteral("STHeitiTC-Light"), 19));
    labelForumName->setNumberOfLines(0);
    labelForumName->setLineBreakMode(Label::LineBreakMode::CharWrapping);
    labelNewCount = smallLabel(this, QRectF(10, 50, w / 3, 10), "labelNewCount");
    labelTopicCount = smallLabel(this, QRectF(w / 3 - 5, 50, w / 3, 10), "labelTopicCount");
    labelPostCount = smallLabel(this, QRectF(2 * w / 3 - 5, 50, w / 3, 10), "labelPostCount");
}
