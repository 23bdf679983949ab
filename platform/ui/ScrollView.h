#pragma once

#include "ViewTag.h"
#include "WeakRef.h"

#include <QElapsedTimer>
#include <QMarginsF>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QWidget>
#include <functional>

class QVariantAnimation;
class RefreshFooter;
class RefreshHeader;
class ScrollView;

class ScrollViewDelegate : public Referable
{
public:
    virtual void scrollViewDidScroll(ScrollView *scrollView) { Q_UNUSED(scrollView); }
    virtual void scrollViewWillBeginDragging(ScrollView *scrollView) { Q_UNUSED(scrollView); }
    // The finger is lifting: `targetContentOffset` holds where the view means to come to rest
    // (the page it snaps to, or where deceleration stops); the delegate may move it.
    virtual void scrollViewWillEndDragging(ScrollView *scrollView, const QPointF &velocity,
                                           QPointF *targetContentOffset)
    {
        Q_UNUSED(scrollView);
        Q_UNUSED(velocity);
        Q_UNUSED(targetContentOffset);
    }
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
    // Extra room around the content where it may come to rest (a refreshing control above
    // the first row keeps the content pulled down by its height).
    void setContentInset(const QMarginsF &inset) { m_inset = inset; }
    QMarginsF contentInset() const { return m_inset; }
    // Lets the content be pulled up and down even when it fits the frame.
    void setAlwaysBounceVertical(bool bounce) { m_alwaysBounceVertical = bounce; }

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

    // Pull-down refresh and pull-up load-more controls; each runs its action when the user
    // pulls far enough, or when refreshing is started by code. Adding one again replaces it.
    void addHeaderWithCallback(std::function<void()> action);
    void addFooterWithCallback(std::function<void()> action);
    RefreshHeader *refreshHeader() const;
    RefreshFooter *refreshFooter() const;
    void headerBeginRefreshing();
    void headerEndRefreshing();
    void footerBeginRefreshing();
    void footerEndRefreshing();
    bool isHeaderRefreshing() const;
    bool isFooterRefreshing() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Called after every change of the content offset and of the frame's size, before the
    // delegate hears of a scroll; lists place their visible rows here.
    virtual void layoutSubviews() {}
    // layoutSubviews, then the refresh controls follow the content.
    void layoutContent();
    // The subclass's say on the resting point of a released drag, before the delegate's.
    virtual void willEndDragging(const QPointF &velocity, QPointF *targetContentOffset)
    {
        Q_UNUSED(velocity);
        Q_UNUSED(targetContentOffset);
    }

private:
    QPointF clamp(const QPointF &offset) const;
    void applyOffset(const QPointF &offset);
    void animateTo(const QPointF &target, bool deceleration);
    void stopAnimation();
    void keepRefreshingControlInSight(QPointF *targetContentOffset);

    QWidget *m_content = nullptr;
    WeakRef<ScrollViewDelegate> m_delegate;
    QSizeF m_contentSize;
    QMarginsF m_inset;
    QPointF m_offset;
    QPointF m_dragStartOffset;
    QPointF m_dragFingerOffset; // where the finger alone would have put the content
    QPointF m_dragShownOffset;  // where the drag last put it
    bool m_paging = false;
    bool m_scrollEnabled = true;
    bool m_bounces = true;
    bool m_showsH = true;
    bool m_showsV = true;
    bool m_scrollsToTop = true;
    bool m_alwaysBounceVertical = false;
    bool m_dragging = false;
    bool m_decelerating = false;
    QPointer<QVariantAnimation> m_animation;
    QPointer<RefreshHeader> m_refreshHeader;
    QPointer<RefreshFooter> m_refreshFooter;
};
