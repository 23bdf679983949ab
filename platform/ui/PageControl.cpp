/*
 * Keeps a page count and a current page clamped into range, paints one dot per page, and lets a
 * tap step the current page, emitting valueChanged only for taps.
 */
#include "PageControl.h"

#include <QMouseEvent>
#include <QPainter>

PageControl::PageControl(QWidget *parent)
    : QWidget(parent)
{
}

void PageControl::setNumberOfPages(int pages)
{
    m_pages = qMax(0, pages);
    // Re-clamps the current page: with 3 pages and current 5 it becomes 2; with 0 pages it is 0.
    m_current = qBound(0, m_current, qMax(0, m_pages - 1));
    update();
}

void PageControl::setCurrentPage(int page)
{
    m_current = qBound(0, page, qMax(0, m_pages - 1));
    update();
}

void PageControl::paintEvent(QPaintEvent *)
{
    if (m_pages <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double gap = 16;
    const double total = gap * (m_pages - 1);
    // Centres the row of dots: 4 dots span 48, so on a 100-wide control the first sits at x 26.
    const double x0 = (width() - total) / 2.0;
    for (int i = 0; i < m_pages; ++i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(i == m_current ? QColor(255, 255, 255) : QColor(255, 255, 255, 110));
        painter.drawEllipse(QPointF(x0 + gap * i, height() / 2.0), 3.5, 3.5);
    }
}

void PageControl::mouseReleaseEvent(QMouseEvent *event)
{
    // A tap on either half moves one page that way.
    if (m_pages <= 1)
        return;
    const int next = event->position().x() < width() / 2.0 ? m_current - 1 : m_current + 1;
    if (next < 0 || next >= m_pages)
        return;
    setCurrentPage(next);
    emit valueChanged(next);
}
