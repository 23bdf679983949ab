/*
 * Slides a container holding the page content between a closed and an open centre. openOrClose, a
 * tap and the end of a drag each set isOpen and the tap recogniser at once, then call slideTo.
 * slideTo waits a short delay before animating and runs a completion that informs the delegate. A
 * generation counter discards delayed starts that a newer slide has replaced.
 */
#include "LeftMenuView.h"

#include "Geometry.h"
#include "MainQueue.h"
#include "PointAnimation.h"
#include "Screen.h"

#include <QVariantAnimation>

double LeftMenuView::MenuWidth()
{
    return Screen::isWide() ? 220 : 180;
}

LeftMenuView::LeftMenuView(QWidget *content, QWidget *parent, bool handlerPan)
    : View(parent)
    , contenView(content)
    , parentView(parent)
{
    // The content's frame is read before reparenting. The container takes its size at origin 0,
    // and the content keeps its frame inside it. With no content the container has zero size.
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
    // On a 375-wide parent that is narrow, the open centre x is 187.5 + 180 = 367.5.
    m_openPointCenter = QPointF(middle.x() + MenuWidth(), Screen::isSystem7() ? middle.y() : middle.y() - 20);
}

LeftMenuView::~LeftMenuView()
{
    // Disconnected before stopping, so the animation cannot call back into a view being destroyed.
    if (m_animation) {
        m_animation->disconnect(this);
        stopAnimation(m_animation);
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
    // Uses the open y, so opening and closing move only horizontally.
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
        // Disconnecting first keeps the stopped animation from completing the new slide's
        // completion.
        m_animation->disconnect(this);
        stopAnimation(m_animation);
        m_animation.clear();
    }
    if (m_completion) {
        // Posted rather than run now, so it runs after the caller has set the new state. The
        // pending count stays raised until then, so isAnimating stays true.
        MainQueue::post(
            [this, done = std::move(m_completion)]() {
                --m_pendingCompletions;
                done();
            },
            this);
        m_completion = nullptr;
    }
    // The delayed start checks this number and does nothing once a later slide has taken a newer
    // one.
    const quint64 generation = ++m_generation;
    m_completion = std::move(completion);
    ++m_pendingCompletions;

    auto complete = [this]() {
        // Moved out and cleared before running, so a completion that starts another slide does not
        // find its own completion still stored.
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
            QVariantAnimation *animation = animatePoint(
                this, center(), target, SlideSeconds, QEasingCurve::InOutQuad,
                [this](const QPointF &point) { setCenter(point); },
                [this, complete]() {
                    // Cleared before completing, so a slide started by the completion is not
                    // stopped by this pointer.
                    m_animation.clear();
                    complete();
                });
            // Arriving at once may already have started the next slide, which is the one kept.
            if (animation)
                m_animation = animation;
        },
        this);
}

void LeftMenuView::openOrClose()
{
    // isOpen and the tap change right after slideTo returns, long before the slide completes and
    // reads isOpen.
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
    // A tap while closed is ignored; a recogniser may still be attached.
    if (!isOpen)
        return;
    // This completion always reports a close, even if a later open has replaced the slide by then.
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
    // Translation is reset after each call, so x is the current centre plus the movement since the
    // last event.
    double x = recognizer->translationInView(parentView).x() + center().x();
    // Never left of closed; to the right there is no limit.
    const double closedX = parentCenter().x();
    if (x < closedX)
        x = closedX;
    setCenter(QPointF(x, m_openPointCenter.y()));

    if (recognizer->state() == PanGestureRecognizer::State::Ended) {
        // Snaps open within 20 points of the open x. With an open x of 367.5, a release beyond
        // 347.5 opens.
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
    // A new recogniser is made on every call. A previous one that is still attached stays alive;
    // only a detached one is deleted.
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
    // Only detached; the recogniser is deleted on the next addTap.
    if (tapGestureRecognizer)
        tapGestureRecognizer->detach();
}
