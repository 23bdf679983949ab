#include "Previewing.h"

#include "Page.h"
#include "PreviewOverlay.h"
#include "ScrollGesture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QStyleHints>
#include <QTabletEvent>
#include <QTimer>
#include <QTouchEvent>
#include <QWidget>

namespace {
bool &forceTouch()
{
    static bool available = true;
    return available;
}

bool reportsPressure(const QInputDevice *device)
{
    return device && device->capabilities().testFlag(QInputDevice::Capability::Pressure);
}

// Watches every press in the application for one on a registered view (or anything inside
// it): a long press, or a pressure that reaches the threshold, opens that view's preview.
class PreviewingGesture : public QObject
{
public:
    static PreviewingGesture *shared()
    {
        static QPointer<PreviewingGesture> gesture;
        if (!gesture && qApp) {
            gesture = new PreviewingGesture;
            gesture->setParent(qApp);
            qApp->installEventFilter(gesture);
        }
        return gesture;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PreviewingGesture()
    {
        m_hold.setSingleShot(true);
        connect(&m_hold, &QTimer::timeout, this, [this] {
            if (m_context && m_pressed && m_pressed->isVisible())
                fire(m_context, m_location);
        });
    }

    // The innermost registered view around the widget that can preview now.
    static PreviewingContext *contextAround(QWidget *widget)
    {
        if (!forceTouch() || PreviewOverlay::current())
            return nullptr;
        for (QWidget *w = widget; w; w = w->parentWidget()) {
            for (PreviewingContext *context : w->findChildren<PreviewingContext *>(Qt::FindDirectChildrenOnly))
                if (context->delegate())
                    return context;
            if (w->isWindow())
                break;
        }
        return nullptr;
    }

    void startPress(QWidget *widget, const QPointF &global, quint64 timestamp)
    {
        m_hold.stop();
        m_fired = false;
        m_pressed = widget;
        m_start = global;
        m_timestamp = timestamp;
        m_context = contextAround(widget);
        if (m_context)
            m_location = m_context->sourceView()->mapFromGlobal(global);
    }

    // A pen or a touch comes down; its mouse press, if any, follows. The copies of one event
    // that travel on to the parents of the widget that left it alone are the same press.
    void startPointer(QWidget *widget, quint64 timestamp)
    {
        if (m_pointer && timestamp == m_pointerTimestamp && widget != m_pointer && widget->isAncestorOf(m_pointer))
            return;
        m_pointer = widget;
        m_pointerTimestamp = timestamp;
        m_fired = false;
        m_pressed.clear();
        endPress();
    }

    void endPress()
    {
        m_hold.stop();
        m_context.clear();
    }

    void pressure(QWidget *widget, const QPointF &global, double pressure, const QInputDevice *device)
    {
        if (m_fired || !reportsPressure(device) || pressure < Previewing::PressureThreshold)
            return;
        PreviewingContext *context = contextAround(widget);
        if (context)
            fire(context, context->sourceView()->mapFromGlobal(global));
    }

    void fire(PreviewingContext *context, const QPointF &location)
    {
        m_hold.stop();
        PreviewingDelegate *delegate = context ? context->delegate() : nullptr;
        if (!delegate || m_fired)
            return;
        QPointer<PreviewingContext> kept(context);
        Page *page = delegate->previewingContextViewControllerForLocation(context, location);
        if (!page)
            return; // nothing to preview there: the press goes on as an ordinary one
        m_fired = true;
        // What was pressed loses its press, as when a drag takes it over: released far away.
        if (m_pressed) {
            m_cancelling = true;
            ScrollGesture::cancelPress(m_pressed);
            m_cancelling = false;
        }
        if (kept)
            PreviewOverlay::present(kept, page);
        else
            delete page;
    }

    QTimer m_hold;
    QPointer<PreviewingContext> m_context;
    QPointer<QWidget> m_pressed;
    QPointF m_start;
    QPointF m_location;
    quint64 m_timestamp = 0;
    QPointer<QWidget> m_pointer; // what a pen or a touch came down on
    quint64 m_pointerTimestamp = 0;
    bool m_fired = false;      // this press opened a preview: the rest of it is the preview's
    bool m_cancelling = false; // sending the pressed widget its cancelling release
};

bool PreviewingGesture::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
        break;
    default:
        return false;
    }
    // The window hears of each event before the widget under the pointer does: only that copy.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->isWindow() || m_cancelling)
        return false;

    if (type == QEvent::TabletPress || type == QEvent::TabletMove) {
        auto *tablet = static_cast<QTabletEvent *>(event);
        if (type == QEvent::TabletPress)
            startPointer(widget, tablet->timestamp());
        if (tablet->buttons() != Qt::NoButton || type == QEvent::TabletPress)
            pressure(widget, tablet->globalPosition(), tablet->pressure(), tablet->device());
        return false;
    }
    if (type == QEvent::TouchBegin || type == QEvent::TouchUpdate) {
        auto *touch = static_cast<QTouchEvent *>(event);
        if (type == QEvent::TouchBegin)
            startPointer(widget, touch->timestamp());
        for (const QEventPoint &point : touch->points())
            pressure(widget, point.globalPosition(), point.pressure(), touch->device());
        return false;
    }

    auto *mouse = static_cast<QMouseEvent *>(event);
    if (type == QEvent::MouseButtonPress) {
        if (mouse->button() != Qt::LeftButton)
            return false;
        // A press that the widget under the pointer leaves alone travels on to its parents;
        // those copies are the same press.
        if (m_pressed && mouse->timestamp() == m_timestamp && m_pressed != widget && widget->isAncestorOf(m_pressed))
            return m_fired;
        // A pen or a touch that measures its force opened the preview before its mouse press
        // came; that press is the preview's.
        if (m_fired && reportsPressure(mouse->device()))
            return true;
        startPress(widget, mouse->globalPosition(), mouse->timestamp());
        // Pointers that report their force preview by it, not by holding still.
        if (m_context && !reportsPressure(mouse->device()))
            m_hold.start(QGuiApplication::styleHints()->mousePressAndHoldInterval());
        return false;
    }
    if (type == QEvent::MouseMove) {
        if (m_fired)
            return (mouse->buttons() & Qt::LeftButton) != 0;
        if (m_hold.isActive()
            && (mouse->globalPosition() - m_start).manhattanLength() >= QGuiApplication::styleHints()->startDragDistance())
            endPress();
        return false;
    }
    // Release.
    if (mouse->button() != Qt::LeftButton)
        return false;
    const bool fired = m_fired;
    m_fired = false;
    endPress();
    // The release of a press that opened a preview taps nothing under it.
    return fired;
}
}

// ---------------------------------------------------------------------------------------------

PreviewingContext::PreviewingContext(PreviewingDelegate *delegate, QWidget *sourceView)
    : QObject(sourceView)
    , m_delegate(delegate)
    , m_registeredBy(delegate)
{
    setObjectName(QStringLiteral("previewingContext"));
}

QWidget *PreviewingContext::sourceView() const
{
    return qobject_cast<QWidget *>(parent());
}

PreviewingContext *Previewing::registerForPreviewingWithDelegate(PreviewingDelegate *delegate, QWidget *sourceView)
{
    if (!delegate || !sourceView)
        return nullptr;
    for (PreviewingContext *context : sourceView->findChildren<PreviewingContext *>(Qt::FindDirectChildrenOnly))
        if (context->m_registeredBy == delegate && context->delegate())
            return context;
    PreviewingGesture::shared();
    // Touch screens that measure force reach the view as touches.
    sourceView->setAttribute(Qt::WA_AcceptTouchEvents);
    return new PreviewingContext(delegate, sourceView);
}

void Previewing::unregisterForPreviewingWithContext(PreviewingContext *context)
{
    delete context;
}

bool Previewing::forceTouchAvailable()
{
    return forceTouch();
}

void Previewing::setForceTouchAvailable(bool available)
{
    forceTouch() = available;
}

void Previewing::setPreferredContentSize(QWidget *page, const QSizeF &size)
{
    if (page)
        page->setProperty("preferredContentSize", size);
}

QSizeF Previewing::preferredContentSize(const QWidget *page)
{
    return page ? page->property("preferredContentSize").toSizeF() : QSizeF();
}

void Previewing::dismissPreview()
{
    if (PreviewOverlay *overlay = PreviewOverlay::current())
        overlay->dismiss();
}
