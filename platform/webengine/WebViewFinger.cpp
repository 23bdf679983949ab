/*
 * Turns mouse input on the engine's input widget into a phone's touch handling by filtering its
 * events. A left press is held back and a single-shot timer started. A move past the slop makes it
 * a drag that pans the page with made-up wheel events. A release decides between a tap, whose
 * press and release are then sent to the page, and a flick, which is an animation that pans in
 * whole-pixel steps. The mode, the press and last points, the velocity and the move clock are
 * shared across these handlers. The m_replaying flag lets the filter's own events through
 * unfiltered.
 */
#include "WebViewFinger.h"

#include "ScrollGesture.h"
#include "WebView.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QVariantAnimation>
#include <QWebEngineView>
#include <QWheelEvent>
#include <memory>

WebViewFinger::WebViewFinger(QWebEngineView *view, std::function<int()> flickMs)
    : QObject(view)
    , m_view(view)
    , m_flickMs(std::move(flickMs))
{
    // The filter on the view itself only learns of the input widget the engine adds later.
    view->installEventFilter(this);
    // If the engine has already made its input widget, it is watched from the start.
    if (QWidget *surface = view->focusProxy())
        watch(surface);
    m_longPress.setSingleShot(true);
    m_longPress.setInterval(WebView::LongPressMs);
    // A press still held inside the slop becomes Passing. The page gets the press now, and since
    // move and release return false in Passing, the rest of the touch reaches the page as it is.
    connect(&m_longPress, &QTimer::timeout, this, [this] {
        if (m_mode != Mode::Pressed || !m_surface)
            return;
        m_mode = Mode::Passing;
        replay(QEvent::MouseButtonPress, m_pressAt);
    });
}

bool WebViewFinger::eventFilter(QObject *watched, QEvent *event)
{
    // The engine makes the widget that takes the input when it first shows a page.
    if (watched == m_view) {
        // A child may not yet cast to a widget when it is added, so polishing is watched too;
        // watch ignores the repeat.
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished)
            if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
                watch(child);
        return false;
    }
    // Events of an earlier watched widget, and the filter's own sent events, pass unfiltered.
    if (m_replaying || watched != m_surface)
        return false;
    // Stopping the timer keeps a cancelled touch from turning into a late press.
    if (event->type() == ScrollGesture::TouchCancelled) {
        // Neither a tap nor a long press nor a flick: the page hears nothing more of the touch.
        m_longPress.stop();
        m_mode = Mode::Idle;
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // A double click is taken as a fresh press, so the page never gets one directly.
    case QEvent::MouseButtonDblClick:
        return press(static_cast<QMouseEvent *>(event));
    case QEvent::MouseMove:
        return move(static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonRelease:
        return release(static_cast<QMouseEvent *>(event));
    default:
        return false;
    }
}

// Only the latest widget is handled; older ones keep the filter but fail the m_surface check.
void WebViewFinger::watch(QWidget *surface)
{
    if (surface == m_surface)
        return;
    m_surface = surface;
    surface->installEventFilter(this);
}

bool WebViewFinger::press(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    // A new press catches a running flick.
    stopFlick();
    m_mode = Mode::Pressed;
    m_pressAt = m_last = event->position();
    m_velocity = QPointF();
    m_clock.start();
    m_longPress.start();
    // Returning true holds the press back from the page.
    return true;
}

bool WebViewFinger::move(QMouseEvent *event)
{
    if (m_mode == Mode::Idle || m_mode == Mode::Passing)
        return false;
    const QPointF at = event->position();
    if (m_mode == Mode::Pressed) {
        const QPointF moved = at - m_pressAt;
        // Within the slop on both axes the move is eaten, the touch stays a tap candidate, and the
        // long-press timer keeps running.
        if (qAbs(moved.x()) < ScrollGesture::SlopPoints && qAbs(moved.y()) < ScrollGesture::SlopPoints)
            return true;
        m_longPress.stop();
        m_mode = Mode::Dragging;
    }
    const QPointF delta = at - m_last;
    // This is at least 1 ms, so there is no division by zero. A step of (0,-12) over 8 ms gives a
    // velocity of (0,-1500) points per second.
    const qint64 ms = qMax<qint64>(1, m_clock.restart());
    m_velocity = delta * (1000.0 / double(ms));
    m_last = at;
    // The first drag step pans from the press point, so the slop distance is not lost.
    pan(delta);
    return true;
}

bool WebViewFinger::release(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    // The mode is read before the reset, so every case leaves the finger Idle.
    const Mode mode = m_mode;
    m_mode = Mode::Idle;
    m_longPress.stop();
    switch (mode) {
    case Mode::Pressed:
        // A tap: the page gets the whole of it.
        replay(QEvent::MouseButtonPress, m_pressAt);
        replay(QEvent::MouseButtonRelease, m_pressAt);
        return true;
    case Mode::Dragging:
        // Lifted while still moving: the page goes on by a quarter second of that speed.
        if (m_clock.elapsed() <= 100)
            flick(m_velocity * 0.25);
        return true;
    // In Passing the release goes on to the page, ending the press it was given.
    case Mode::Passing:
    case Mode::Idle:
        break;
    }
    return false;
}

void WebViewFinger::replay(QEvent::Type type, const QPointF &at)
{
    if (!m_surface)
        return;
    // Each replayed event carries the buttons a real mouse event would: the left one held during a
    // press, none after a release.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, m_surface->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    m_replaying = true;
    QCoreApplication::sendEvent(m_surface, &event);
    m_replaying = false;
}

// Moves the page with the finger: content follows it, as a wheel turned that far would.
void WebViewFinger::pan(const QPointF &delta)
{
    if (!m_surface || delta.isNull())
        return;
    // A step that rounds to no whole pixel is not sent.
    const QPoint pixels = delta.toPoint();
    if (pixels.isNull())
        return;
    // The engine reads the wheel's angle: a step of 120 moves the page by as many lines of
    // 20 pixels as the desktop scrolls a line at a time.
    const int lines = qMax(1, QGuiApplication::styleHints()->wheelScrollLines());
    // With 3 lines per wheel step, 120 of angle is 60 pixels, so pixels (0,-30) give an angle of
    // (0,-60).
    const QPoint angle = pixels * 120 / (lines * 20);
    QWheelEvent wheel(m_last, m_surface->mapToGlobal(m_last), pixels, angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    m_replaying = true;
    QCoreApplication::sendEvent(m_surface, &wheel);
    m_replaying = false;
}

void WebViewFinger::flick(const QPointF &travel)
{
    // A travel under one point in Manhattan length starts no flick.
    if (travel.manhattanLength() < 1)
        return;
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(QPointF());
    animation->setEndValue(travel);
    // The duration comes from the client at each flick, falls back to 300 ms when none is given,
    // and is at least 1 ms.
    animation->setDuration(qMax(1, m_flickMs ? m_flickMs() : 300));
    animation->setEasingCurve(QEasingCurve::OutCubic);
    // The animation keeps the whole pixels already panned, so fractions carry forward. Values 0.4
    // then 0.9 pan nothing, then 1 pixel.
    auto shown = std::make_shared<QPointF>();
    connect(animation, &QVariantAnimation::valueChanged, this, [this, shown](const QVariant &value) {
        const QPointF now = value.toPointF();
        const QPointF step = now - *shown;
        if (step.toPoint().isNull())
            return;
        *shown += QPointF(step.toPoint());
        pan(QPointF(step.toPoint()));
    });
    // Kept so the next press can stop it.
    m_flick = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void WebViewFinger::stopFlick()
{
    // Stopping deletes the animation, because it was started with DeleteWhenStopped, and the
    // QPointer then clears.
    if (m_flick)
        m_flick->stop();
}
