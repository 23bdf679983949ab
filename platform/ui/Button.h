#pragma once

#include "ViewTag.h"

#include <QAbstractButton>
#include <QMarginsF>
#include <QColor>
#include <QImage>
#include <functional>

// A button with a title, a picture and a background picture per state (normal, highlighted).
// Its action fires on touch down or on touch up inside, as the page chooses.
class Button : public QAbstractButton
{
    Q_OBJECT
public:
    enum class State { Normal, Highlighted };
    enum class Event { TouchDown, TouchUpInside };

    explicit Button(QWidget *parent = nullptr);

    void setImage(const QImage &image, State state = State::Normal);
    QImage image(State state = State::Normal) const;
    void setBackgroundImage(const QImage &image, State state = State::Normal);
    QImage backgroundImage(State state = State::Normal) const;
    void setTitle(const QString &title) { setText(title); }
    QString title() const { return text(); }
    void setTitleColor(const QColor &color);
    QColor titleColor() const { return m_titleColor; }
    // Darkens the picture while the button is held, as the phone does by default.
    void setAdjustsImageWhenHighlighted(bool adjusts) { m_adjusts = adjusts; }
    bool adjustsImageWhenHighlighted() const { return m_adjusts; }
    // Fits the foreground picture into the whole frame, keeping its aspect ratio.
    void setImageAspectFit(bool fit) { m_aspectFit = fit; update(); }
    // Room kept free around the foreground picture.
    void setImageEdgeInsets(const QMarginsF &insets) { m_imageInsets = insets; update(); }
    QMarginsF imageEdgeInsets() const { return m_imageInsets; }
    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setCornerRadius(double radius);
    // A line of that width and colour drawn along the edge, inside the frame; no line at width 0.
    void setBorder(double width, const QColor &color);
    double borderWidth() const { return m_borderWidth; }
    QColor borderColor() const { return m_borderColor; }

    qint64 tag() const { return viewTag(this); }
    void setTag(qint64 tag) { setViewTag(this, tag); }

    void addAction(Event event, std::function<void(Button *)> action);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_images[2];
    QImage m_backgrounds[2];
    QColor m_titleColor = Qt::black;
    QColor m_backgroundColor;
    double m_radius = 0;
    double m_borderWidth = 0;
    QColor m_borderColor;
    bool m_adjusts = true;
    bool m_aspectFit = false;
    QMarginsF m_imageInsets;
};
