/*
 * Base for recognisers that watch presses, moves and releases across the application while
 * attached to a view, and hand each one to the virtual mouseEvent. attach installs the filter on
 * qApp, and detach removes it and resets any touch under way. A ScrollGesture::TouchCancelled
 * event resets an attached recogniser. cancelPress raises a flag so that the events raised while a
 * press is taken away do not reach mouseEvent.
 */
#include "GestureRecognizer.h"

#include "ScrollGesture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

GestureRecognizer::GestureRecognizer(QObject *parent)
    : QObject(parent)
{
}

GestureRecognizer::~GestureRecognizer()
{
    if (m_view && qApp)
        qApp->removeEventFilter(this);
}

void GestureRecognizer::attach(QWidget *view)
{
    // Detaching first drops the previous view and any touch state before the new view is taken.
    detach();
    if (!view || !qApp)
        return;
    m_view = view;
    // Touches on any view inside the attached one count, so the whole application is watched.
    qApp->installEventFilter(this);
}

void GestureRecognizer::detach()
{
    if (m_view && qApp)
        qApp->removeEventFilter(this);
    m_view.clear();
    reset();
}

bool GestureRecognizer::isWithinView(const QWidget *widget) const
{
    // QWidget::isAncestorOf counts only descendants within the same window, so touches in other
    // windows are ignored.
    return m_view && widget && (m_view == widget || m_view->isAncestorOf(widget));
}

bool GestureRecognizer::isMouseEvent(const QEvent *event)
{
    const QEvent::Type type = event->type();
    return type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease;
}

bool GestureRecognizer::beyondSlop(const QPointF &moved, double slop)
{
    return qAbs(moved.x()) >= slop || qAbs(moved.y()) >= slop;
}

bool GestureRecognizer::eventFilter(QObject *watched, QEvent *event)
{
    // Checked before the mouse test because a cancel is not a mouse event. Returning false lets
    // other filters and the target see it as well.
    if (event->type() == ScrollGesture::TouchCancelled) {
        if (isAttached())
            reset();
        return false;
    }
    // Events raised inside cancelPress are let through untouched, so a recogniser does not react
    // to its own cancellation.
    if (m_cancelling || !isAttached() || !isMouseEvent(event) || !watched->isWidgetType())
        return false;
    return mouseEvent(static_cast<QWidget *>(watched), static_cast<QMouseEvent *>(event));
}

bool GestureRecognizer::mouseEvent(QWidget *widget, QMouseEvent *mouse)
{
    Q_UNUSED(widget);
    Q_UNUSED(mouse);
    // The base claims nothing, so events pass on to their widgets.
    return false;
}

void GestureRecognizer::cancelPress(QWidget *pressed)
{
    // The flag brackets the call so that only events raised during it are skipped.
    m_cancelling = true;
    ScrollGesture::cancelPress(pressed);
    m_cancelling = false;
}
