/*
 * Paints one QImage with smooth scaling, either stretched over the whole widget or, with aspect
 * fit, scaled to fit inside it and centred. Each setter stores its value and schedules a repaint.
 */
#include "ImageView.h"

#include <QPainter>

ImageView::ImageView(QWidget *parent)
    : QWidget(parent)
{
}

void ImageView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void ImageView::setAspectFit(bool fit)
{
    m_aspectFit = fit;
    update();
}

void ImageView::paintEvent(QPaintEvent *)
{
    // A null image paints nothing.
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_aspectFit) {
        painter.drawImage(rect(), m_image);
        return;
    }
    QSizeF fitted = QSizeF(m_image.size());
    // For example, a 400x200 image in a 100x100 view becomes 100x50 and is centred, with its top
    // at y 25.
    fitted.scale(QSizeF(size()), Qt::KeepAspectRatio);
    QRectF target(QPointF(0, 0), fitted);
    target.moveCenter(QRectF(rect()).center());
    painter.drawImage(target, m_image);
}
