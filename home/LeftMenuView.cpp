#include "LeftMenuView.h"

#include "Geometry.h"
#include "MainQueue.h"
#include "Screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QVariantAnimation>

namespace {
bool isMouseEvent(const QEvent *event)
{
    const QEvent::Type type = event->type();
    return type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease;
}

bool within(const QWidget *view, const QWidget *widget)
{
    return view && widget && (view == widget || view->isAncestorOf(widget));
}

bool beyondSlop(const QPointF &moved, double slop)
{
    return qAbs(moved.x()) >= slop || qAbs(moved.y()) >= slop;
}

// Takes the press away from the view under the finger, as a tapped button loses its touch when
// a gesture claims it: a release far away from everything.
void cancelPress(QWidget *pressed)
{
    if (!pressed)
        return;
    const QPointF far(-100000, -100000);
    QMouseEvent cancel(QEvent::MouseButtonRelease, far, far, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pressed, &cancel);
}
}

// ---- Tap ----

TapGestureRecognizer::TapGestureRecognizer(Action action, QObject *parent)
    : QObject(parent)
    , m_action(std::move(action))
{
}

TapGestureRecognizer::~TapGestureRecognizer()
{
    detach();
}

void TapGestureRecognizer::attach(QWidget *view)
{
    detach();
    if (!view || !qApp)
        return;
    m_view = view;
    // Touches on any view inside the attached one count, so the whole application is watched.
    qApp->installEventFilter(this);
}

void TapGestureRecognizer::detach()
{
    if (m_view && qApp)
        qApp->removeEventFilter(this);
    m_view.clear();
    m_tracking = false;
    m_pressed.clear();
}

bool TapGestureRecognizer::eventFilter(QObject *watched, QEvent *event)
{
    if (m_cancelling || !m_view || !isMouseEvent(event) || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPointF global = mouse->globalPosition();

    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton)
            return false;
        // The same press handed on to the parent of a view that ignored it.
        if (m_tracking && m_pressed && widget->isAncestorOf(m_pressed) && global == m_start)
            return false;
        // A control keeps its own tap: a button inside the view acts as a button, the view's
        // tap is not recognised.
        m_tracking = within(m_view, widget) && !qobject_cast<QAbstractButton *>(widget);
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
    m_cancelling = true;
    cancelPress(m_pressed);
    m_cancelling = false;
    m_pressed.clear();
    if (m_action)
        m_action(this);
    return true;
}

// ---- Pan ----

PanGestureRecognizer::PanGestureRecognizer(Action action, QObject *parent)
    : QObject(parent)
    , m_action(std::move(action))
{
}

PanGestureRecognizer::~PanGestureRecognizer()
{
    if (m_view && qApp)
        qApp->removeEventFilter(this);
}

void PanGestureRecognizer::attach(QWidget *view)
{
    detach();
    if (!view || !qApp)
        return;
    m_view = view;
    qApp->installEventFilter(this);
}

void PanGestureRecognizer::detach()
{
    if (m_view && qApp)
        qApp->removeEventFilter(this);
    m_view.clear();
    m_tracking = false;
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

bool PanGestureRecognizer::eventFilter(QObject *watched, QEvent *event)
{
    if (m_cancelling || !m_view || !isMouseEvent(event) || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPointF global = mouse->globalPosition();

    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton || (m_tracking && global == m_start))
            return false;
        m_tracking = within(m_view, widget);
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
            m_cancelling = true;
            cancelPress(widget);
            m_cancelling = false;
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

// ---- Container ----

double LeftMenuView::MenuWidth()
{
    return Screen::isWide() ? 220 : 180;
}

LeftMenuView::LeftMenuView(QWidget *content, QWidget *parent, bool handlerPan)
    : View(parent)
    , contenView(content)
    , parentView(parent)
{
    const QRectF contentFrame = content ? frameOf(content) : QRectF();
    setFrame(this, QRectF(0, 0, contentFrame.width(), contentFrame.height()));
    isOpen = false;
    if (content) {
        content->setParent(this);
        setFrame(content, contentFrame);
        content->show();
    }
    if (handlerPan) {
        m_pan = new PanGestureRecognizer([this](PanGestureRecognizer *pan) { handlePanOfThis(pan); }, this);
        m_pan->attach(this);
    }
    const QPointF middle = parentCenter();
    m_openPointCenter = QPointF(middle.x() + MenuWidth(), Screen::isSystem7() ? middle.y() : middle.y() - 20);
}

LeftMenuView::~LeftMenuView()
{
    if (m_animation) {
        m_animation->disconnect(this);
        m_animation->stop();
    }
}

QPointF LeftMenuView::parentCenter() const
{
    if (!parentView)
        return QPointF();
    const QRectF frame = frameOf(parentView);
    // A window is its own origin; any other view is placed in its superview.
    if (parentView->isWindow())
        return QRectF(QPointF(0, 0), frame.size()).center();
    return frame.center();
}

QPointF LeftMenuView::closedPointCenter() const
{
    return QPointF(parentCenter().x(), m_openPointCenter.y());
}

QPointF LeftMenuView::center() const
{
    return frameOf(this).center();
}

void LeftMenuView::setCenter(const QPointF &center)
{
    QRectF frame = frameOf(this);
    frame.moveCenter(center);
    setFrame(this, frame);
}

void LeftMenuView::finishedByState()
{
    LeftMenuViewDelegate *d = delegate.get();
    if (!d)
        return;
    if (isOpen)
        d->openFinished();
    else
        d->closeFinished();
}

void LeftMenuView::slideTo(const QPointF &target, std::function<void()> completion)
{
    // A slide still under way is replaced: it stops where it is and completes (unfinished)
    // once the caller has set the new state, which its completion then reads.
    if (m_animation) {
        m_animation->disconnect(this);
        m_animation->stop();
        m_animation.clear();
    }
    if (m_completion) {
        MainQueue::post(
            [this, done = std::move(m_completion)]() {
                --m_pendingCompletions;
                done();
            },
            this);
        m_completion = nullptr;
    }
    const quint64 generation = ++m_generation;
    m_completion = std::move(completion);
    ++m_pendingCompletions;

    auto complete = [this]() {
        std::function<void()> done = std::move(m_completion);
        m_completion = nullptr;
        --m_pendingCompletions;
        if (done)
            done();
    };
    MainQueue::postAfter(
        SlideDelaySeconds,
        [this, generation, target, complete]() {
            if (generation != m_generation)
                return;
            const int ms = MainQueue::scaledMilliseconds(SlideSeconds);
            if (ms <= 0 || center() == target) {
                setCenter(target);
                complete();
                return;
            }
            auto *animation = new QVariantAnimation(this);
            animation->setDuration(ms);
            animation->setEasingCurve(QEasingCurve::InOutQuad);
            animation->setStartValue(center());
            animation->setEndValue(target);
            connect(animation, &QVariantAnimation::valueChanged, this,
                    [this](const QVariant &value) { setCenter(value.toPointF()); });
            connect(animation, &QVariantAnimation::finished, this, [this, target, complete]() {
                setCenter(target);
                m_animation.clear();
                complete();
            });
            m_animation = animation;
            animation->start(QAbstractAnimation::DeleteWhenStopped);
        },
        this);
}

void LeftMenuView::openOrClose()
{
    if (isOpen) {
        slideTo(closedPointCenter(), [this]() { finishedByState(); });
        isOpen = false;
        removeTap();
    } else {
        slideTo(m_openPointCenter, [this]() { finishedByState(); });
        isOpen = true;
        addTap();
    }
}

void LeftMenuView::handleTap(TapGestureRecognizer *)
{
    if (!isOpen)
        return;
    slideTo(closedPointCenter(), [this]() {
        if (LeftMenuViewDelegate *d = delegate.get())
            d->closeFinished();
    });
    isOpen = false;
    removeTap();
}

void LeftMenuView::handlePanOfThis(PanGestureRecognizer *recognizer)
{
    if (!recognizer)
        return;
    double x = recognizer->translationInView(parentView).x() + center().x();
    // Never left of closed; to the right there is no limit.
    const double closedX = parentCenter().x();
    if (x < closedX)
        x = closedX;
    setCenter(QPointF(x, m_openPointCenter.y()));

    if (recognizer->state() == PanGestureRecognizer::State::Ended) {
        if (x > m_openPointCenter.x() - 20) {
            slideTo(m_openPointCenter, [this]() { finishedByState(); });
            isOpen = true;
            addTap();
        } else {
            slideTo(closedPointCenter(), [this]() { finishedByState(); });
            removeTap();
            isOpen = false;
        }
    }
    recognizer->setTranslationInView(QPointF(0, 0), parentView);
}

void LeftMenuView::addTap()
{
    QPointer<TapGestureRecognizer> previous = tapGestureRecognizer;
    tapGestureRecognizer = new TapGestureRecognizer([this](TapGestureRecognizer *tap) { handleTap(tap); }, this);
    tapGestureRecognizer->attach(this);
    // One that is still attached keeps working (and is ignored while closed); a detached one
    // is of no further use.
    if (previous && !previous->isAttached())
        previous->deleteLater();
}

void LeftMenuView::removeTap()
{
    if (tapGestureRecognizer)
        tapGestureRecognizer->detach();
}
