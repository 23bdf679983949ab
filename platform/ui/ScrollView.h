#pragma once

#include "ViewTag.h"
#include "WeakRef.h"

#include <QElapsedTimer>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

class QVariantAnimation;
class ScrollView;

class ScrollViewDelegate : public Referable
{
public:
    virtual void scrollViewDidScroll(ScrollView *scrollView) { Q_UNUSED(scrollView); }
    virtual void scrollViewWillBeginDragging(ScrollView *scrollView) { Q_UNUSED(scrollView); }
    // The finger lifted; `decelerate` tells whether the view goes on moving by itself.
    virtual void scrollViewDidEndDragging(ScrollView *scrollView, bool decelerate)
    {
        Q_UNUSED(scrollView);
        Q_UNUSED(decelerate);
    }
    virtual void scrollViewWillBeginDecelerating(ScrollView *scrollView) { Q_UNUSED(scrollView); }
    virtual void scrollViewDidEndDecelerating(ScrollView *scrollView) { Q_UNUSED(scrollView); }
    virtual void scrollViewDidEndScrollingAnimation(ScrollView *scrollView) { Q_UNUSED(scrollView); }
};

// A view that shows a larger content area through its frame and moves it with the finger
// (the mouse here). With paging on, it comes to rest on multiples of its own size. Touches
// that do not turn into a drag reach the views in the content as taps.
class ScrollView : public QWidget
{
    Q_OBJECT
public:
    explicit ScrollView(QWidget *parent = nullptr);
    ~ScrollView() override;

    // Subviews go here, placed in content coordinates.
    QWidget *contentView() const { return m_content; }

    void setDelegate(ScrollViewDelegate *delegate) { m_delegate.reset(delegate); }
    void setContentSize(const QSizeF &size);
    QSizeF contentSize() const { return m_contentSize; }
    QPointF contentOffset() const { return m_offset; }
    void setContentOffset(const QPointF &offset, bool animated = false);
    void scrollRectToVisible(const QRectF &rect, bool animated);

    void setPagingEnabled(bool enabled) { m_paging = enabled; }
    bool isPagingEnabled() const { return m_paging; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    void setShowsHorizontalScrollIndicator(bool shows) { m_showsH = shows; }
    void setShowsVerticalScrollIndicator(bool shows) { m_showsV = shows; }
    bool showsHorizontalScrollIndicator() const { return m_showsH; }
    bool showsVerticalScrollIndicator() const { return m_showsV; }
    void setScrollsToTop(bool scrolls) { m_scrollsToTop = scrolls; }
    bool scrollsToTop() const { return m_scrollsToTop; }

    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }

    qint64 tag() const { return viewTag(this); }
    void setTag(qint64 tag) { setViewTag(this, tag); }

    // Whether the content can move along an axis (it is larger than the frame).
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;

    // Drives a whole drag by code: press, move in steps, lift (with the given speed in points
    // per second along the move). Tests and the paging of pages use it.
    void simulateDrag(const QPointF &delta, double releaseSpeed = 0);

    // The gesture tracker calls these while a drag runs.
    void beginDrag();
    void dragBy(const QPointF &delta);
    void endDrag(const QPointF &velocity);

    // Seconds of the deceleration and paging animations, before MainQueue's time scale.
    static constexpr double DecelerationSeconds = 0.3;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointF clamp(const QPointF &offset) const;
    void applyOffset(const QPointF &offset);
    void animateTo(const QPointF &target, bool deceleration);
    void stopAnimation();

    QWidget *m_content = nullptr;
    WeakRef<ScrollViewDelegate> m_delegate;
    QSizeF m_contentSize;
    QPointF m_offset;
    QPointF m_dragStartOffset;
    bool m_paging = false;
    bool m_scrollEnabled = true;
    bool m_bounces = true;
    bool m_showsH = true;
    bool m_showsV = true;
    bool m_scrollsToTop = true;
    bool m_dragging = false;
    bool m_decelerating = false;
    QPointer<QVariantAnimation> m_animation;
};
