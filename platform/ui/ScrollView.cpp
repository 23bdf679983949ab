/*
 * Scrolls a content widget inside this frame by moving it to minus the content offset; every
 * offset change goes through applyOffset, which lays out, places the refresh controls and tells
 * the delegate. A drag arrives as beginDrag, dragBy per finger move and endDrag with a velocity,
 * which picks a target (a page, or a quarter second of throw), lets a refresh control claim the
 * release and animates there. Each new animation stops the one before.
 */
#include "ScrollView.h"

#include "PointAnimation.h"
#include "RefreshControl.h"
#include "ScrollGesture.h"

#include <QVariantAnimation>
#include <cmath>

ScrollView::ScrollView(QWidget *parent)
    : QWidget(parent)
    , m_content(new QWidget(this))
{
    ScrollGesture::install();
    m_content->move(0, 0);
}

ScrollView::~ScrollView()
{
    stopAnimation();
}

void ScrollView::setContentSize(const QSizeF &size)
{
    m_contentSize = size;
    // Never smaller than the frame, so short content still covers it: a size of 300.2 by 100 in a
    // 320 by 480 frame gives a 320 by 480 widget.
    m_content->resize(qMax(int(std::ceil(size.width())), width()), qMax(int(std::ceil(size.height())), height()));
}

bool ScrollView::canScrollHorizontally() const
{
    // The half point of slack keeps a size that only rounding puts past the frame from counting as
    // scrollable.
    return m_contentSize.width() > width() + 0.5;
}

bool ScrollView::canScrollVertically() const
{
    // Always bouncing lets a vertical drag start even when the content fits, as the refresh
    // controls need.
    return m_alwaysBounceVertical || m_contentSize.height() > height() + 0.5;
}

QPointF ScrollView::clamp(const QPointF &offset) const
{
    // Offsets run from minus the left and top inset to the overflow plus the right and bottom
    // inset: content 1000 tall in a 400 frame with a bottom inset of 44 allows y up to 644.
    const double maxX = qMax(0.0, m_contentSize.width() - width()) + m_inset.right();
    const double maxY = qMax(0.0, m_contentSize.height() - height()) + m_inset.bottom();
    return QPointF(qBound(-m_inset.left(), offset.x(), maxX), qBound(-m_inset.top(), offset.y(), maxY));
}

void ScrollView::applyOffset(const QPointF &offset)
{
    if (offset == m_offset)
        return;
    m_offset = offset;
    m_content->move(-int(std::lround(offset.x())), -int(std::lround(offset.y())));
    layoutContent();
    if (ScrollViewDelegate *delegate = m_delegate.get())
        delegate->scrollViewDidScroll(this);
}

void ScrollView::setContentOffset(const QPointF &offset, bool animated)
{
    stopAnimation();
    // Moving the content by code ends a deceleration under way.
    m_decelerating = false;
    if (animated)
        animateTo(offset, false);
    else
        applyOffset(offset);
}

void ScrollView::scrollRectToVisible(const QRectF &rect, bool animated)
{
    // Moves by the least that brings the rect into the frame: at y 0 in a 400 tall frame, a rect
    // from 500 to 560 gives y 160, then clamped.
    QPointF target = m_offset;
    if (rect.left() < target.x())
        target.setX(rect.left());
    else if (rect.right() > target.x() + width())
        target.setX(rect.right() - width());
    if (rect.top() < target.y())
        target.setY(rect.top());
    else if (rect.bottom() > target.y() + height())
        target.setY(rect.bottom() - height());
    setContentOffset(clamp(target), animated);
}

void ScrollView::stopAnimation()
{
    if (m_animation) {
        // Cut off from this view before it stops, and deleted later rather than now, since this
        // can be reached from inside the animation's own callbacks through applyOffset and the
        // delegate.
        m_animation->disconnect(this);
        ::stopAnimation(m_animation);
        m_animation->deleteLater();
    }
    m_animation.clear();
}

void ScrollView::animateTo(const QPointF &target, bool deceleration)
{
    stopAnimation();
    QVariantAnimation *animation = animatePoint(
        this, m_offset, target, DecelerationSeconds, QEasingCurve::OutCubic,
        [this](const QPointF &offset) { applyOffset(offset); },
        [this, deceleration]() {
            m_animation.clear();
            // Only a throw after a drag reports the end of decelerating; a move by code reports a
            // finished scrolling animation.
            if (deceleration) {
                m_decelerating = false;
                if (ScrollViewDelegate *delegate = m_delegate.get())
                    delegate->scrollViewDidEndDecelerating(this);
            } else if (ScrollViewDelegate *delegate = m_delegate.get()) {
                delegate->scrollViewDidEndScrollingAnimation(this);
            }
        });
    // Arriving at once may already have started the next move, which is the one kept.
    if (animation)
        m_animation = animation;
}

void ScrollView::beginDrag()
{
    if (m_decelerating) {
        stopAnimation();
        m_decelerating = false;
    }
    m_dragging = true;
    m_dragStartOffset = m_offset;
    m_dragFingerOffset = m_offset;
    m_dragShownOffset = m_offset;
    if (ScrollViewDelegate *delegate = m_delegate.get())
        delegate->scrollViewWillBeginDragging(this);
}

void ScrollView::dragBy(const QPointF &delta)
{
    // The resistance past an edge is worked out from the finger's whole way, not step by step,
    // or the content would lag further behind the more often the finger reports. When code
    // moved the content during the drag, the finger carries on from there.
    if (!m_dragging || m_offset != m_dragShownOffset)
        m_dragFingerOffset = m_offset;
    m_dragFingerOffset += delta;
    if (!canScrollHorizontally())
        m_dragFingerOffset.setX(m_offset.x());
    if (!canScrollVertically())
        m_dragFingerOffset.setY(m_offset.y());
    QPointF next = m_dragFingerOffset;
    if (!m_bounces)
        next = clamp(next);
    else {
        // Past the edges the content follows at a third of the finger's way.
        const QPointF bounded = clamp(next);
        // With the top edge at 0 and the finger's way reaching -90, the content shows at -30.
        next = bounded + (next - bounded) / 3.0;
    }
    m_dragShownOffset = next;
    applyOffset(next);
}

void ScrollView::endDrag(const QPointF &velocity)
{
    m_dragging = false;
    QPointF target;
    if (m_paging) {
        // At least one point, so a frame with no size never divides by zero.
        const double w = qMax(1, width());
        const double h = qMax(1, height());
        auto page = [](double offset, double size, double speed, double start) {
            const double startPage = std::round(start / size);
            // With a width of 320, a drag from page 0 to offset 100 rounds to page 0, but a speed
            // above 300 turns it to page 1 at 320.
            double p = std::round(offset / size);
            // A flick turns one page even when the finger moved less than half of one.
            if (speed > 300 && p <= startPage)
                p = startPage + 1;
            else if (speed < -300 && p >= startPage)
                p = startPage - 1;
            return p * size;
        };
        target = clamp(QPointF(page(m_offset.x(), w, velocity.x(), m_dragStartOffset.x()),
                               page(m_offset.y(), h, velocity.y(), m_dragStartOffset.y())));
    } else {
        // Without paging the content runs on for a quarter of the velocity: at y 500, a velocity
        // of -800 aims at y 300.
        target = clamp(m_offset + velocity * 0.25);
    }
    // A refresh control may start refreshing here, changing the inset and the target; the subclass
    // and the delegate may change the target again, and the clamp after them keeps it in the new
    // range.
    keepRefreshingControlInSight(&target);
    willEndDragging(velocity, &target);
    if (ScrollViewDelegate *delegate = m_delegate.get())
        delegate->scrollViewWillEndDragging(this, velocity, &target);
    target = clamp(target);
    const bool decelerate = target != m_offset;
    if (ScrollViewDelegate *delegate = m_delegate.get())
        delegate->scrollViewDidEndDragging(this, decelerate);
    if (!decelerate)
        return;
    m_decelerating = true;
    if (ScrollViewDelegate *delegate = m_delegate.get())
        delegate->scrollViewWillBeginDecelerating(this);
    animateTo(target, true);
}

void ScrollView::simulateDrag(const QPointF &delta, double releaseSpeed)
{
    beginDrag();
    // Eight equal steps through dragBy, so edge resistance works as under a real finger; the
    // release velocity points the way the content moved, at releaseSpeed, or is zero for no move.
    const int steps = 8;
    for (int i = 0; i < steps; ++i)
        dragBy(-delta / steps);
    const double length = std::hypot(delta.x(), delta.y());
    const QPointF velocity = length > 0 ? -delta / length * releaseSpeed : QPointF();
    endDrag(velocity);
}

void ScrollView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    setContentSize(m_contentSize);
    layoutContent();
}

void ScrollView::layoutContent()
{
    layoutSubviews();
    if (m_refreshHeader)
        m_refreshHeader->scrollViewDidScroll();
    if (m_refreshFooter)
        m_refreshFooter->scrollViewDidScroll();
}

void ScrollView::keepRefreshingControlInSight(QPointF *targetContentOffset)
{
    // A control that starts refreshing on this release keeps itself in sight.
    if (m_refreshHeader && !m_refreshHeader->isRefreshing()) {
        m_refreshHeader->scrollViewDidEndDragging();
        // Checked again because the action that starting to refresh runs may remove the header; a
        // header now refreshing rests the content at minus its new top inset.
        if (m_refreshHeader && m_refreshHeader->isRefreshing())
            targetContentOffset->setY(-contentInset().top());
    }
    if (m_refreshFooter && !m_refreshFooter->isRefreshing()) {
        m_refreshFooter->scrollViewDidEndDragging();
        // Rests at the bottom edge plus the new bottom inset: content 1000 tall in a 400 frame
        // gives 600 + 44 = 644.
        if (m_refreshFooter && m_refreshFooter->isRefreshing())
            targetContentOffset->setY(qMax(0.0, contentSize().height() - height()) + contentInset().bottom());
    }
}

void ScrollView::addHeaderWithCallback(std::function<void()> action)
{
    delete m_refreshHeader.data();
    m_refreshHeader = new RefreshHeader(this, std::move(action));
    // Pulled even when the content fits the frame.
    setAlwaysBounceVertical(true);
}

void ScrollView::addFooterWithCallback(std::function<void()> action)
{
    delete m_refreshFooter.data();
    m_refreshFooter = new RefreshFooter(this, std::move(action));
    setAlwaysBounceVertical(true);
}

RefreshHeader *ScrollView::refreshHeader() const
{
    return m_refreshHeader;
}

RefreshFooter *ScrollView::refreshFooter() const
{
    return m_refreshFooter;
}

void ScrollView::headerBeginRefreshing()
{
    if (m_refreshHeader)
        m_refreshHeader->beginRefreshing();
}

void ScrollView::headerEndRefreshing()
{
    if (m_refreshHeader)
        m_refreshHeader->endRefreshing();
}

void ScrollView::footerBeginRefreshing()
{
    if (m_refreshFooter)
        m_refreshFooter->beginRefreshing();
}

void ScrollView::footerEndRefreshing()
{
    if (m_refreshFooter)
        m_refreshFooter->endRefreshing();
}

bool ScrollView::isHeaderRefreshing() const
{
    return m_refreshHeader && m_refreshHeader->isRefreshing();
}

bool ScrollView::isFooterRefreshing() const
{
    return m_refreshFooter && m_refreshFooter->isRefreshing();
}
