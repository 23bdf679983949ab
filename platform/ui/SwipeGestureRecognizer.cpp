#include "SwipeGestureRecognizer.h"

#include <QAbstractSlider>
#include <QMouseEvent>
#include <QWidget>
#include <cmath>

SwipeGestureRecognizer::SwipeGestureRecognizer(Direction direction, std::function<void()> action, QObject *parent)
    : GestureRecognizer(parent)
    , m_direction(direction)
    , m_action(std::move(action))
{
}

bool SwipeGestureRecognizer::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // The window hears of each event before the widget under the finger does: only that copy.
    if (!widget || widget->isWindow() || !isWithinView(widget))
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    if (type == QEvent::MouseButtonPress) {
        // A sideways sweep along a horizontal slider moves the slider, as a control's own
        // action comes before the gesture.
        auto *slider = qobject_cast<QAbstractSlider *>(widget);
        m_tracking = view()->isVisible() && !(slider && slider->orientation() == Qt::Horizontal);
        m_start = mouse->globalPosition();
        m_clock.start();
        return false;
    }
    if (!m_tracking)
        return false;
    m_tracking = false;
    const QPointF moved = mouse->globalPosition() - m_start;
    const double along = m_direction == Direction::Right ? moved.x() : -moved.x();
    if (along >= MinimumPoints && std::abs(moved.y()) < along / 2 && m_clock.elapsed() <= MaximumMs && m_action)
        m_action();
    return false;
}
