#pragma once

#include "ViewTag.h"

#include <QColor>
#include <QWidget>

// A plain rectangular view: a background colour (with alpha) and its subviews.
class View : public QWidget
{
    Q_OBJECT
public:
    explicit View(QWidget *parent = nullptr);
    View(const QRectF &frame, QWidget *parent);

    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const { return m_background; }
    // Rounds the corners of the background.
    void setCornerRadius(double radius);
    double cornerRadius() const { return m_radius; }
    qint64 tag() const { return viewTag(this); }
    void setTag(qint64 tag) { setViewTag(this, tag); }

protected:
    void paintEvent(QPaintEvent *event) override;
    // Whether this view's paint fills its whole frame with opaque colour. A subclass that paints
    // otherwise says so here and calls updateOpaque() when that changes.
    virtual bool paintsOpaque() const;
    void updateOpaque();

private:
    QColor m_background;
    double m_radius = 0;
};
