#pragma once

#include "ScrollView.h"
#include "View.h"

#include <QList>
#include <QPointer>
#include <QRectF>
#include <functional>

class PageControl;
class QTimer;

// A horizontally paged strip of page views that turns by itself: every `timerInterval`
// seconds it moves one page on and, after the last page, runs back to the first. The owner
// builds the page views (a picture button, a caption strip and labels) and hands them over, or
// hands over a way to make each one as it nears the view; the slider places their parts by
// class and tag, pages through them and keeps its page indicator in step.
//
// The turning timer belongs to the slider and only runs while the slider is shown: a slider
// that sits in a row built only to measure its height, or that has left its window, costs
// nothing, and the timer goes when the slider goes.
class PicSliderView : public View, public ScrollViewDelegate
{
    Q_OBJECT
public:
    PicSliderView(const QRectF &frame, bool showPageControl, QWidget *parent = nullptr);
    ~PicSliderView() override;

    // The page views in page order, set before loadData. Page views that never got a place in
    // the strip are deleted with the slider.
    QList<QPointer<QWidget>> imageViews() const { return m_imageViews; }
    void setImageViews(const QList<QPointer<QWidget>> &views);
    void setImageViews(const QList<QWidget *> &views);
    // Instead of page views made up front: `count` pages, each made by `make` when it or a
    // neighbour comes into view. imageViews() then reaches as far as the last page made, with
    // null for pages not made yet.
    void setPageSource(int count, std::function<QWidget *(int index)> make);
    int pageCount() const { return m_pageCount; }

    // Seconds between turns, for every timer started after the change (a new slider turns
    // every 5 seconds; a drag restarts the timer with the value set here).
    float timerInterval() const { return m_timerInterval; }
    void setTimerInterval(float seconds) { m_timerInterval = seconds; }

    void loadData();
    void reloadData();
    void loadScrollViewWithPage(int page);
    // One turn of the timer.
    void scrollToNextPage(QTimer *timer);
    void changePage(QObject *sender);

    ScrollView *scrollView() const { return m_scrollView; }
    PageControl *pageControl() const { return m_pageControl; }
    bool pageControlUsed() const { return m_pageControlUsed; }
    QTimer *timer() const { return m_timer; }
    // Whether the slider wants to turn (false between the start and the end of a drag).
    bool isTimerScheduled() const { return m_timerScheduled; }
    // Whether the timer is actually counting now (scheduled, allowed and shown).
    bool isTimerRunning() const;
    // A slider built only to be measured never needs to turn: with this off its timer never
    // runs, shown or not.
    void setTurnsAutomatically(bool turns);
    bool turnsAutomatically() const { return m_turnsAutomatically; }

    // Places the parts of a page view for a page of the given size: a button covers it, a view
    // tagged -10 is the strip along the bottom, labels tagged -20, -30 and -40 are the caption
    // and the two page numbers. A part that matches several rules takes the last one.
    static void layoutPageParts(QWidget *pageView, const QSizeF &pageSize);

    void scrollViewDidScroll(ScrollView *scrollView) override;
    void scrollViewWillBeginDragging(ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ScrollView *scrollView, bool decelerate) override;
    void scrollViewDidEndDecelerating(ScrollView *scrollView) override;
    void scrollViewDidEndScrollingAnimation(ScrollView *scrollView) override;

    static constexpr float DefaultTimerInterval = 5;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void scheduleTimer();
    void unscheduleTimer();
    void updateTimerActivity();
    void loadAround(int page);

    ScrollView *m_scrollView = nullptr;
    PageControl *m_pageControl = nullptr;
    QTimer *m_timer = nullptr;
    QList<QPointer<QWidget>> m_imageViews;
    std::function<QWidget *(int index)> m_makePage;
    int m_pageCount = 0;
    float m_timerInterval = 0;
    bool m_pageControlUsed = false;
    bool m_runningBack = false;
    bool m_timerScheduled = false;
    bool m_turnsAutomatically = true;
};
