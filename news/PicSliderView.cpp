#include "PicSliderView.h"

#include "Geometry.h"
#include "Log.h"
#include "MainQueue.h"
#include "PageControl.h"
#include "PagePhotosView.h"
#include "ViewTag.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QTimer>

PicSliderView::PicSliderView(const QRectF &frame, bool showPageControl, QWidget *parent)
    : View(frame, parent)
{
    PagePhotosView::makeStrip(this, frame.size(), showPageControl, m_scrollView, m_pageControl);

    if (!(m_timerInterval > 0))
        m_timerInterval = DefaultTimerInterval;
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, [this]() { scrollToNextPage(m_timer); });
    scheduleTimer();
}

PicSliderView::~PicSliderView()
{
    m_timer->stop();
    // Page views that were never placed in the strip have no owner but the slider.
    for (const QPointer<QWidget> &view : std::as_const(m_imageViews))
        if (view && !view->parentWidget())
            delete view.data();
}

void PicSliderView::setImageViews(const QList<QPointer<QWidget>> &views)
{
    m_makePage = nullptr;
    m_imageViews = views;
    m_pageCount = int(views.size());
}

void PicSliderView::setImageViews(const QList<QWidget *> &views)
{
    setImageViews(QList<QPointer<QWidget>>(views.begin(), views.end()));
}

void PicSliderView::setPageSource(int count, std::function<QWidget *(int index)> make)
{
    m_imageViews.clear();
    m_makePage = std::move(make);
    m_pageCount = m_makePage ? qMax(0, count) : 0;
}

bool PicSliderView::isTimerRunning() const
{
    return m_timer->isActive();
}

void PicSliderView::setTurnsAutomatically(bool turns)
{
    m_turnsAutomatically = turns;
    updateTimerActivity();
}

void PicSliderView::scheduleTimer()
{
    // An interval that is not above 0 would turn the pages as fast as the loop runs.
    const float seconds = m_timerInterval > 0 ? m_timerInterval : DefaultTimerInterval;
    m_timer->setInterval(MainQueue::scaledMilliseconds(seconds));
    m_timerScheduled = true;
    m_timer->stop();
    updateTimerActivity();
}

void PicSliderView::unscheduleTimer()
{
    m_timerScheduled = false;
    m_timer->stop();
}

void PicSliderView::updateTimerActivity()
{
    const bool run = m_timerScheduled && m_turnsAutomatically && isVisible();
    if (run && !m_timer->isActive())
        m_timer->start();
    else if (!run && m_timer->isActive())
        m_timer->stop();
}

void PicSliderView::showEvent(QShowEvent *event)
{
    View::showEvent(event);
    updateTimerActivity();
}

void PicSliderView::hideEvent(QHideEvent *event)
{
    View::hideEvent(event);
    updateTimerActivity();
}

void PicSliderView::changeEvent(QEvent *event)
{
    View::changeEvent(event);
    // Taken out of its row or window: stop counting until shown again.
    if (event->type() == QEvent::ParentChange)
        updateTimerActivity();
}

void PicSliderView::loadData()
{
    const double W = frameOf(m_scrollView).width();
    const double H = frameOf(m_scrollView).height();
    const int pages = m_pageCount;
    PagePhotosView::pageHorizontally(m_scrollView, this);
    m_scrollView->setContentSize(QSizeF(pages * W, H));
    m_pageControl->setNumberOfPages(pages);
    m_pageControl->setCurrentPage(0);
    loadScrollViewWithPage(0);
    loadScrollViewWithPage(1);
}

void PicSliderView::reloadData()
{
    Log::write(QStringLiteral("exec page photos reload data"));
    // Every page there is; from a page source those are the pages made so far, and the one in
    // view with its neighbours.
    for (int page = 0; page < m_imageViews.size(); ++page)
        if (m_imageViews.at(page))
            loadScrollViewWithPage(page);
    loadAround(m_pageControl->currentPage());
}

void PicSliderView::loadAround(int page)
{
    loadScrollViewWithPage(page - 1);
    loadScrollViewWithPage(page);
    loadScrollViewWithPage(page + 1);
}

void PicSliderView::layoutPageParts(QWidget *pageView, const QSizeF &size)
{
    const QObjectList children = pageView->children();
    for (QObject *child : children) {
        auto *view = qobject_cast<QWidget *>(child);
        if (!view)
            continue;
        // Independent rules, in this order: the last one that matches decides.
        if (qobject_cast<QAbstractButton *>(view))
            setFrame(view, QRectF(QPointF(0, 0), size));
        if (const std::optional<QRectF> frame = PagePhotosView::stripPartFrame(view, size))
            setFrame(view, *frame);
    }
}

void PicSliderView::loadScrollViewWithPage(int page)
{
    if (page < 0 || page >= m_pageCount)
        return;
    QWidget *view = m_imageViews.value(page);
    if (!view && m_makePage) {
        view = m_makePage(page);
        if (view) {
            if (page >= m_imageViews.size())
                m_imageViews.resize(page + 1);
            m_imageViews[page] = view;
        }
    }
    if (!view)
        return;
    const double W = frameOf(m_scrollView).width();
    const double H = frameOf(m_scrollView).height();
    layoutPageParts(view, QSizeF(W, H));
    if (!view->parentWidget()) {
        view->setParent(m_scrollView->contentView());
        setFrame(view, QRectF(page * W, 0, W, H));
        view->show();
    }
}

void PicSliderView::scrollToNextPage(QTimer *)
{
    const int page = m_pageControl->currentPage();
    const double W = frameOf(m_scrollView).width();
    const double H = frameOf(m_scrollView).height();
    m_runningBack = false;
    // The page turned to and its neighbour are ready before it slides in (the scroll loads
    // nothing while the indicator leads).
    loadAround(page + 1);
    m_scrollView->scrollRectToVisible(QRectF((page + 1) * W, 0, W, H), true);
    m_pageControl->setCurrentPage(page + 1);
    // After the last page the strip runs back to the first.
    if (page + 1 == m_pageCount) {
        // The run back flies past every page in a moment: only the first ones are made.
        loadAround(0);
        m_runningBack = true;
        m_scrollView->scrollRectToVisible(QRectF(0, 0, W, H), true);
    }
}

void PicSliderView::changePage(QObject *)
{
    const int page = m_pageControl->currentPage();
    loadAround(page);
    const double W = frameOf(m_scrollView).width();
    const double H = frameOf(m_scrollView).height();
    m_scrollView->scrollRectToVisible(QRectF(page * W, 0, W, H), true);
    m_pageControlUsed = true;
}

void PicSliderView::scrollViewDidScroll(ScrollView *scrollView)
{
    if (m_pageControlUsed)
        return;
    const double W = frameOf(scrollView).width();
    if (!(W > 0))
        return;
    const int page = PagePhotosView::pageAt(scrollView->contentOffset().x(), W);
    m_pageControl->setCurrentPage(page);
    if (!m_runningBack)
        loadAround(page);
}

void PicSliderView::scrollViewWillBeginDragging(ScrollView *)
{
    m_pageControlUsed = false;
    m_runningBack = false;
    unscheduleTimer();
}

void PicSliderView::scrollViewDidEndDragging(ScrollView *, bool)
{
    // The next automatic turn comes one whole interval after the finger lifts.
    scheduleTimer();
}

void PicSliderView::scrollViewDidEndDecelerating(ScrollView *)
{
    m_pageControlUsed = false;
}

void PicSliderView::scrollViewDidEndScrollingAnimation(ScrollView *)
{
    m_runningBack = false;
}
