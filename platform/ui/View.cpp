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
    updateOpaque();
    update();
}

bool View::paintsOpaque() const
{
    return m_background.isValid() && m_background.alpha() == 255 && m_radius <= 0;
}

void View::updateOpaque()
{
    // A view that fills its whole frame with an opaque colour hides what lies beneath it: the
    // window then leaves out painting the siblings and parents it covers.
    setAttribute(Qt::WA_OpaquePaintEvent, paintsOpaque());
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
    updateOpaque();
    update();
}
