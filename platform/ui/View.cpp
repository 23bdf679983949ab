#include "View.h"

#include "Geometry.h"

#include <QPainter>

View::View(QWidget *parent)
    : QWidget(parent)
{
}

View::View(const QRectF &frame, QWidget *parent)
    : QWidget(parent)
{
    setFrame(this, frame);
}

void View::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void View::paintEvent(QPaintEvent *)
{
    if (!m_background.isValid() || m_background.alpha() == 0)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
}
