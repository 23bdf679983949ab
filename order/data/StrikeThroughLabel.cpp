#include "StrikeThroughLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

void StrikeThroughLabel::setStrikeThroughEnabled(bool enabled)
{
    m_strikeThroughEnabled = enabled;
    // Setting the text anew is what makes the label draw itself again.
    const QString kept = text();
    setText(QString());
    setText(kept);
}

void StrikeThroughLabel::paintEvent(QPaintEvent *event)
{
    Label::paintEvent(event);
    if (!m_strikeThroughEnabled)
        return;
    // The line is measured from the label's own corner and is as wide as the whole text on one
    // line, whatever part of it is shown.
    const qreal textWidth = QFontMetricsF(font()).horizontalAdvance(text());
    const qreal w = width();
    const Qt::Alignment horizontal = QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask;
    qreal x = 0;
    if (horizontal & Qt::AlignRight)
        x = w - textWidth;
    else if (horizontal & Qt::AlignHCenter)
        x = w * 0.5 - textWidth * 0.5;
    QPainter painter(this);
    painter.fillRect(QRectF(x, height() * 0.5, textWidth, 1), textColor());
}
