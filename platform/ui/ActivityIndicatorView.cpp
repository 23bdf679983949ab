/*
 * A timer advances a step from 0 to 11 and repaints. Each paint fills the rounded background, then
 * draws twelve spokes 30 degrees apart, fading with their distance from the current step. setAlpha
 * clamps the opacity and recomputes the opaque state, because paintsOpaque depends on alpha.
 * Starting and stopping only start and stop the timer, so a stopped wheel keeps its last step.
 */
#include "ActivityIndicatorView.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

ActivityIndicatorView::ActivityIndicatorView(Style style, QWidget *parent)
    : View(parent),
      m_style(style),
      m_timer(new QTimer(this))
{
    // A wheel takes no touches: the control beneath it keeps getting them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // At 80 ms per step, a full turn of twelve steps takes 960 ms.
    m_timer->setInterval(80);
    connect(m_timer, &QTimer::timeout, this, [this]() {
        m_step = (m_step + 1) % 12;
        update();
    });
}

void ActivityIndicatorView::startAnimating()
{
    m_timer->start();
}

void ActivityIndicatorView::stopAnimating()
{
    m_timer->stop();
}

bool ActivityIndicatorView::isAnimating() const
{
    return m_timer->isActive();
}

void ActivityIndicatorView::setAlpha(double alpha)
{
    m_alpha = qBound(0.0, alpha, 1.0);
    // The alpha feeds paintsOpaque, so the opaque state is recomputed before the repaint.
    updateOpaque();
    update();
}

bool ActivityIndicatorView::paintsOpaque() const
{
    // Below full alpha even an opaque background lets what lies beneath show through.
    return m_alpha >= 1.0 && View::paintsOpaque();
}

void ActivityIndicatorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_alpha);
    const QColor background = backgroundColor();
    // An invalid or fully transparent background draws nothing.
    if (background.isValid() && background.alpha() > 0) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), cornerRadius(), cornerRadius());
        painter.fillPath(path, background);
    }
    // The spokes scale with the view: a 20-point wheel has spokes of about 2 points.
    const double radius = qMin(width(), height()) / 2.0;
    const double outer = radius * 0.8;
    const double inner = radius * 0.4;
    // For a 20-point wheel: radius 10, outer 8, inner 4, thickness 1.8. Below a radius of about
    // 5.6, the thickness stays at 1.
    const double thickness = qMax(1.0, radius * 0.18);
    const QColor spoke = m_style == Style::White ? QColor(Qt::white) : QColor(0x80, 0x80, 0x80);
    // Moving the origin to the centre lets each spoke be drawn straight up and then rotated into
    // place.
    painter.translate(width() / 2.0, height() / 2.0);
    for (int i = 0; i < 12; ++i) {
        QColor c = spoke;
        // The spoke at m_step gets alpha 1.0, and each later one loses 0.07. For example, spoke
        // m_step+1 gets 0.93 and spoke m_step-1 gets 0.23.
        c.setAlphaF(1.0 - ((i - m_step + 12) % 12) * 0.07);
        painter.setPen(QPen(c, thickness, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -inner), QPointF(0, -outer));
        painter.rotate(30);
    }
}
