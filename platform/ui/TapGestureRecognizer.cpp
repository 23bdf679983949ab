#include "TapGestureRecognizer.h"

#include "PanGestureRecognizer.h"

#include <QAbstractButton>
#include <QMouseEvent>

TapGestureRecognizer::TapGestureRecognizer(Action action, QObject *parent)
    : GestureRecognizer(parent)
    , m_action(std::move(action))
{
}

void TapGestureRecognizer::reset()
{
    m_tracking = false;
    m_pressed.clear();
}

bool TapGestureRecognizer::mouseEvent(QWidget *widget, QMouseEvent *mouse)
{
    const QPointF global = mouse->globalPosition();

    switch (mouse->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton)
            return false;
        // The same press handed on to the parent of a view that ignored it.
        if (m_tracking && m_pressed && widget->isAncestorOf(m_pressed) && global == m_start)
            return false;
        // A control keeps its own tap: a button inside the view acts as a button, the view's
        // tap is not recognised.
        m_tracking = isWithinView(widget) && !qobject_cast<QAbstractButton *>(widget);
        m_pressed = widget;
        m_start = global;
        return false;
    case QEvent::MouseMove:
        if (m_tracking && beyondSlop(global - m_start, PanGestureRecognizer::SlopPoints))
            m_tracking = false;
        return false;
    default:
        break;
    }

    // Release.
    if (!m_tracking)
        return false;
    m_tracking = false;
    if (beyondSlop(global - m_start, PanGestureRecognizer::SlopPoints))
        return false;
    cancelPress(m_pressed);
    m_pressed.clear();
    if (m_action)
        m_action(this);
    return true;
}
