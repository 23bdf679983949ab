#include "ScrollGesture.h"

#include "ScrollView.h"

#include <QApplication>
#include <QMouseEvent>

void ScrollGesture::install()
{
    static ScrollGesture *gesture = nullptr;
    if (!gesture && qApp) {
        gesture = new ScrollGesture;
        gesture->setParent(qApp);
        qApp->installEventFilter(gesture);
    }
}

void ScrollGesture::cancelPress(QWidget *pressed)
{
    if (!pressed)
        return;
    const QPointF far(-100000, -100000);
    QMouseEvent cancel(QEvent::MouseButtonRelease, far, far, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pressed, &cancel);
}

void ScrollGesture::cancelTouch(QWidget *pressed)
{
    if (!pressed)
        return;
    QPointer<QWidget> alive = pressed;
    QEvent cancelled(TouchCancelled);
    QCoreApplication::sendEvent(pressed, &cancelled);
    if (alive)
        cancelPress(alive);
}

void ScrollGesture::forgetTouch()
{
    m_tracking = false;
    letGoOfMouse();
    QPointer<ScrollView> active = m_active;
    m_active.clear();
    // As a finger lifted at rest: nothing is thrown, and a paging view settles on its page.
    if (active)
        active->endDrag(QPointF());
}

void ScrollGesture::holdMouse(ScrollView *view)
{
    // A grab someone else holds (a popup's) is theirs to keep.
    QWidget *grabber = QWidget::mouseGrabber();
    if (!view || view == m_holding || (grabber && grabber != m_holding))
        return;
    view->grabMouse();
    m_holding = view;
}

void ScrollGesture::letGoOfMouse()
{
    if (m_holding)
        m_holding->releaseMouse();
    m_holding.clear();
}

void ScrollGesture::pressedWidgetHidden(QWidget *hidden)
{
    if (hidden != m_pressed && !hidden->isAncestorOf(m_pressed))
        return;
    // The innermost scroll view around the press that stays on screen follows the rest of it,
    // so the finger can still start a drag.
    bool outside = false;
    for (QWidget *w = m_pressed; w; w = w->parentWidget()) {
        if (!outside) {
            outside = w == hidden;
            continue;
        }
        if (auto *scroll = qobject_cast<ScrollView *>(w)) {
            if (scroll->isVisible())
                holdMouse(scroll);
            return;
        }
    }
}

bool ScrollGesture::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == TouchCancelled) {
        forgetTouch();
        return false;
    }
    if (type == QEvent::Hide) {
        if (m_tracking && !m_holding && m_pressed && watched->isWidgetType())
            pressedWidgetHidden(static_cast<QWidget *>(watched));
        return false;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    // The window hears of each event before it hands it to a widget: only the widget's copy counts.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !widget->isWidgetType())
        return false;
    if (type == QEvent::MouseButtonRelease)
        letGoOfMouse();
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPointF global = mouse->globalPosition();

    if (type == QEvent::MouseButtonPress) {
        if (mouse->button() != Qt::LeftButton)
            return false;
        // A press that the view under the finger leaves alone travels on to its parents; those
        // copies are the same touch and must not restart (or, outside any scroll view, end) it.
        if (m_pressed && mouse->timestamp() == m_pressTimestamp && global == m_start
            && m_pressed != widget && widget->isAncestorOf(m_pressed))
            return false;
        // A grab whose release never came (the window lost the mouse) ends with the next press.
        letGoOfMouse();
        // Only presses inside some scroll view are watched.
        bool inside = false;
        for (QWidget *w = widget; w; w = w->parentWidget())
            if (qobject_cast<ScrollView *>(w))
                inside = true;
        m_tracking = inside;
        m_active.clear();
        m_pressed = widget;
        m_pressTimestamp = mouse->timestamp();
        m_start = m_last = global;
        m_clock.start();
        m_recent = {{0, global}};
        return false;
    }
    if (!m_tracking)
        return false;

    if (type == QEvent::MouseMove) {
        if (!(mouse->buttons() & Qt::LeftButton))
            return false;
        const QPointF delta = global - m_last;
        const qint64 now = m_clock.elapsed();
        m_recent.append({now, global});
        while (m_recent.size() > 2 && m_recent.at(1).ms < now - SpeedWindowMs)
            m_recent.removeFirst();
        if (!m_active) {
            const QPointF moved = global - m_start;
            if (qAbs(moved.x()) < SlopPoints && qAbs(moved.y()) < SlopPoints)
                return false;
            const bool horizontal = qAbs(moved.x()) >= qAbs(moved.y());
            for (QWidget *w = m_pressed; w; w = w->parentWidget()) {
                auto *scroll = qobject_cast<ScrollView *>(w);
                if (scroll && scroll->isScrollEnabled()
                    && (horizontal ? scroll->canScrollHorizontally() : scroll->canScrollVertically())) {
                    m_active = scroll;
                    break;
                }
            }
            if (!m_active) {
                m_tracking = false;
                return false;
            }
            // The view under the finger loses its press: release it far away from itself.
            if (m_pressed && m_pressed != m_active) {
                m_tracking = false;
                cancelPress(m_pressed);
                m_tracking = true;
            }
            // The drag carries on even when it takes the pressed widget out of sight.
            holdMouse(m_active);
            m_active->beginDrag();
            m_active->dragBy(-(global - m_start));
            m_last = global;
            return true;
        }
        m_active->dragBy(-delta);
        m_last = global;
        return true;
    }

    // Release.
    m_tracking = false;
    if (!m_active)
        return false;
    // A finger that rested before it lifted throws nothing.
    const bool rested = m_recent.isEmpty() || m_clock.elapsed() - m_recent.constLast().ms > SpeedWindowMs;
    const QPointF thrown = rested ? QPointF() : -velocity();
    QPointer<ScrollView> active = m_active;
    m_active.clear();
    if (active)
        active->endDrag(thrown);
    return true;
}

QPointF ScrollGesture::velocity() const
{
    if (m_recent.size() < 2)
        return QPointF();
    const Sample &first = m_recent.constFirst();
    const Sample &last = m_recent.constLast();
    // Over the whole of the last stretch, and never over less than a frame's time.
    const double ms = double(qMax<qint64>(16, last.ms - first.ms));
    return (last.at - first.at) * (1000.0 / ms);
}
