#include "View.h"

#include "Geometry.h"

#include <QPainter>
#include <QPainterPath>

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
    if (m_radius > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        painter.fillPath(path, m_background);
        return;
    }
    painter.fillRect(rect(), m_background);
}

void View::setCornerRadius(double radius)
{
    m_radius = radius;
    update();
}
