#pragma once

#include <QRectF>
#include <QVariant>
#include <QWidget>
#include <cmath>

// Frames are given in points, fractions included; widgets sit on whole points. Rounding each
// edge (not the size) keeps neighbours touching. The exact frame is kept on the view, so that
// what a page asked for can be read back.
inline QRect toWidgetRect(const QRectF &frame)
{
    const int left = int(std::lround(frame.left()));
    const int top = int(std::lround(frame.top()));
    int right = int(std::lround(frame.left() + frame.width()));
    int bottom = int(std::lround(frame.top() + frame.height()));
    // A hairline (a 0.5-point separator) keeps one point wherever it falls.
    if (frame.width() > 0 && right == left)
        right = left + 1;
    if (frame.height() > 0 && bottom == top)
        bottom = top + 1;
    return QRect(left, top, qMax(0, right - left), qMax(0, bottom - top));
}

inline void setFrame(QWidget *view, const QRectF &frame)
{
    if (!view)
        return;
    view->setProperty("frame", frame);
    view->setGeometry(toWidgetRect(frame));
}

// The frame a view was last given with setFrame, else its widget geometry.
inline QRectF frameOf(const QWidget *view)
{
    if (!view)
        return QRectF();
    const QVariant frame = view->property("frame");
    if (frame.isValid() && toWidgetRect(frame.toRectF()) == view->geometry())
        return frame.toRectF();
    return QRectF(view->geometry());
}
