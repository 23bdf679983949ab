#include "InputGate.h"

#include "AlertView.h"
#include "ScrollGesture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace {
// Whether an alert is up over the widget: the newest alert of its window takes only its own
// input and its cover's.
bool beneathAnAlert(const QWidget *widget)
{
    const QList<AlertView *> alerts = AlertView::visibleAlerts();
    for (auto it = alerts.crbegin(); it != alerts.crend(); ++it) {
        AlertView *alert = *it;
        if (alert->window() != widget->window() || alert->isWindow())
            continue;
        const bool own = alert == widget || alert->isAncestorOf(widget)
                         || (widget->objectName() == QLatin1String("alertCover") && widget->parentWidget() == alert->parentWidget());
        return !own;
    }
    return false;
}
}

InputGate *InputGate::shared()
{
    static QPointer<InputGate> gate;
    if (!gate && qApp) {
        gate = new InputGate;
        gate->setParent(qApp);
        qApp->installEventFilter(gate);
    }
    return gate;
}

void InputGate::install()
{
    shared();
}

void InputGate::alertCame(QWidget *window)
{
    InputGate *gate = shared();
    if (!gate || !window)
        return;
    // Installed again, it comes before the watchers installed since (a scroll view's, a
    // gesture's), which would otherwise see the window's input first.
    qApp->installEventFilter(gate);
    QPointer<QWidget> pressed = gate->m_pressed;
    if (!pressed || pressed->window() != window)
        return;
    gate->m_pressed.clear();
    gate->m_cancelling = true;
    ScrollGesture::cancelTouch(pressed);
    gate->m_cancelling = false;
    // A grab still held beneath would take the alert's own presses.
    QWidget *grabber = QWidget::mouseGrabber();
    if (grabber && grabber->window() == window && beneathAnAlert(grabber))
        grabber->releaseMouse();
}

void InputGate::follow(QObject *target, const QMouseEvent *mouse, bool passes)
{
    // The window hears of each event before the widget does, and nothing stops it there: a
    // release (or a move) with the button up ends the touch, whoever else swallows it later.
    if (!(mouse->buttons() & Qt::LeftButton)) {
        m_pressed.clear();
        return;
    }
    auto *widget = qobject_cast<QWidget *>(target);
    if (mouse->type() != QEvent::MouseButtonPress || mouse->button() != Qt::LeftButton || !widget)
        return;
    // The copies of one press handed on to the parents of the widget that left it alone.
    if (m_pressed && mouse->timestamp() == m_pressTimestamp && widget->isAncestorOf(m_pressed))
        return;
    // A press kept from the window beneath has nothing there to cancel.
    m_pressed = passes ? widget : nullptr;
    m_pressTimestamp = mouse->timestamp();
}

bool InputGate::eventFilter(QObject *target, QEvent *event)
{
    const QEvent::Type type = event->type();
    bool mouse = false;
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        mouse = true;
        break;
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
        break;
    default:
        return false;
    }
    if (m_cancelling)
        return false;
    auto *widget = qobject_cast<QWidget *>(target);
    const bool blocked = widget && beneathAnAlert(widget);
    // Only what the finger did: a press taken away with a release sent far off (a drag that
    // claims the touch does so) leaves the touch under way.
    if (mouse && event->spontaneous())
        follow(target, static_cast<QMouseEvent *>(event), !blocked);
    return blocked;
}
