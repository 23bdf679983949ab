/*
 * Turns left-button presses, moves and releases into a pan: a press arms tracking, the first move
 * beyond SlopPoints from the press begins it and cancels the press below, later moves report
 * Changed and the release reports Ended. Each report stores the state and calls the action, which
 * reads the running translation; simulate takes the same path. mouseEvent returns false for every
 * event.
 */
#include "PanGestureRecognizer.h"


#include <QMouseEvent>
#include <QWidget>

PanGestureRecognizer::PanGestureRecognizer(Action action, QObject *parent)
    : GestureRecognizer(parent)
    , m_action(std::move(action))
{
}

void PanGestureRecognizer::reset()
{
    m_tracking = false;
    // Only a gesture already begun hears Cancelled; one still Possible stays silent.
    if (m_state == State::Began || m_state == State::Changed)
        report(State::Cancelled);
}

QPointF PanGestureRecognizer::translationInView(const QWidget *) const
{
    return m_translation;
}

void PanGestureRecognizer::setTranslationInView(const QPointF &translation, const QWidget *)
{
    m_translation = translation;
}

void PanGestureRecognizer::simulate(State state, const QPointF &translation)
{
    m_translation = translation;
    report(state);
}

void PanGestureRecognizer::report(State state)
{
    m_state = state;
    if (m_action)
        m_action(this);
}

bool PanGestureRecognizer::mouseEvent(QWidget *widget, QMouseEvent *mouse)
{
    const QPointF global = mouse->globalPosition();

    switch (mouse->type()) {
    case QEvent::MouseButtonPress:
        // A press at the same global point while tracking is the same press handed on to a parent,
        // so tracking does not restart.
        if (mouse->button() != Qt::LeftButton || (m_tracking && global == m_start))
            return false;
        m_tracking = isWithinView(widget);
        m_state = State::Possible;
        m_translation = QPointF();
        m_start = m_last = global;
        return false;
    case QEvent::MouseMove: {
        // The same move handed on to a parent moves nothing.
        if (!m_tracking || !(mouse->buttons() & Qt::LeftButton) || global == m_last)
            return false;
        if (m_state == State::Possible) {
            if (!beyondSlop(global - m_start, SlopPoints))
                return false;
            // The view under the finger loses its press once the drag is the container's.
            cancelPress(widget);
            // The first report carries the whole distance from the press, since m_last still holds
            // the press point: 12 points after a 12-point move.
            m_translation += global - m_last;
            m_last = global;
            report(State::Began);
            return false;
        }
        m_translation += global - m_last;
        m_last = global;
        report(State::Changed);
        return false;
    }
    default:
        break;
    }

    // Release.
    if (!m_tracking)
        return false;
    m_tracking = false;
    if (m_state == State::Began || m_state == State::Changed) {
        m_translation += global - m_last;
        m_last = global;
        report(State::Ended);
    }
    return false;
}
