/*
 * Keeps a picture and a background picture for each state in two-slot arrays indexed by
 * int(State). Each setter stores its value and repaints. addAction connects TouchDown to pressed
 * and any other event to clicked. paintEvent layers the colour fill, background picture,
 * foreground picture, press shade, border and title, in that order, so the title stays undarkened.
 */
#include "Button.h"

#include <QPainter>
#include <QPainterPath>

Button::Button(QWidget *parent)
    : QAbstractButton(parent)
{
}

void Button::setImage(const QImage &image, State state)
{
    // Normal is slot 0 and Highlighted is slot 1.
    m_images[int(state)] = image;
    update();
}

QImage Button::image(State state) const
{
    return m_images[int(state)];
}

void Button::setBackgroundImage(const QImage &image, State state)
{
    m_backgrounds[int(state)] = image;
    update();
}

QImage Button::backgroundImage(State state) const
{
    return m_backgrounds[int(state)];
}

void Button::setTitleColor(const QColor &color)
{
    m_titleColor = color;
    update();
}

void Button::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void Button::setCornerRadius(double radius)
{
    m_radius = radius;
    update();
}

void Button::setBorder(double width, const QColor &color)
{
    m_borderWidth = qMax(0.0, width);
    m_borderColor = color;
    update();
}

void Button::addAction(Event event, std::function<void(Button *)> action)
{
    // Each call adds one more connection, so the actions pile up, and all of them fire in turn.
    if (event == Event::TouchDown)
        connect(this, &QAbstractButton::pressed, this, [this, action]() { action(this); });
    else
        connect(this, &QAbstractButton::clicked, this, [this, action]() { action(this); });
}

QSize Button::sizeHint() const
{
    // The hint is a fixed 44 by 44 whatever the title or pictures.
    return QSize(44, 44);
}

void Button::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // While held, the highlighted picture is used only if one was set; otherwise the normal one
    // stays.
    const int state = isDown() && !m_images[1].isNull() ? 1 : 0;
    const int bgState = isDown() && !m_backgrounds[1].isNull() ? 1 : 0;
    if (m_backgroundColor.isValid()) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        painter.fillPath(path, m_backgroundColor);
    }
    if (!m_backgrounds[bgState].isNull())
        painter.drawImage(rect(), m_backgrounds[bgState]);
    if (!m_images[state].isNull()) {
        // Foreground pictures keep their size, centred, shrunk only to fit; aspect-fit fills.
        // The picture's room is the button less its image insets.
        const QRectF room = QRectF(rect()).marginsRemoved(m_imageInsets);
        // In a 44x44 room, a 60x60 picture shrinks to 44x44. A 20x20 picture stays 20x20 unless
        // aspect-fit is on, which grows it to 44x44.
        QSizeF size = m_images[state].deviceIndependentSize();
        if (m_aspectFit)
            size.scale(room.size(), Qt::KeepAspectRatio);
        else if (size.width() > room.width() || size.height() > room.height())
            size.scale(room.size(), Qt::KeepAspectRatio);
        const QRectF target(room.x() + (room.width() - size.width()) / 2, room.y() + (room.height() - size.height()) / 2,
                            size.width(), size.height());
        painter.drawImage(target, m_images[state]);
    }
    // The shade covers the whole frame but comes before the border and title, so those two stay
    // undarkened.
    if (m_adjusts && isDown()) {
        painter.fillRect(rect(), QColor(0, 0, 0, 60));
    }
    if (m_borderWidth > 0 && m_borderColor.isValid()) {
        // The line lies wholly inside the frame, following the rounded corners.
        const double inset = m_borderWidth / 2;
        const QRectF edge = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        const double radius = qMax(0.0, m_radius - inset);
        painter.setPen(QPen(m_borderColor, m_borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(edge, radius, radius);
    }
    // The title is drawn last, centred over everything, and may wrap anywhere, mid-word included.
    if (!text().isEmpty()) {
        painter.setPen(m_titleColor);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWrapAnywhere, text());
    }
}
