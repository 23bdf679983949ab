/*
 * Drives the paging photo strip: a scroller filling the view, a page indicator along its foot, and
 * one slot per page that holds a page view only while that page is the one shown or next to it.
 * Scrolling or the indicator picks a page, through pageAt or currentPage. loadAround then releases
 * each loaded page outside that page and its neighbours and asks the data source for those still
 * empty. Each new page view has its parts placed by their tags and is laid at its page's offset in
 * the scroller's content. The static helpers are shared with other strips.
 */
#include "PagePhotosView.h"

#include "Geometry.h"
#include "PageControl.h"
#include "ViewTag.h"

#include <QAbstractButton>
#include <QLabel>
#include <cmath>

PagePhotosView::PagePhotosView(const QRectF &frame, PagePhotosDataSource *source, bool showPageControl, qint64 tag,
                               QWidget *parent)
    : QWidget(parent)
    , dataSource(source)
    , m_tag(tag)
{
    setFrame(this, frame);
    makeStrip(this, frame.size(), showPageControl, m_scrollView, m_pageControl);
    pageHorizontally(m_scrollView, this);
    // Without a source the strip has no slots, and the two loads below return at once.
    setPageCount(source ? source->numberOfPages(m_tag) : 0);
    m_pageControl->setCurrentPage(0);
    loadScrollViewWithPage(0);
    loadScrollViewWithPage(1);
}

void PagePhotosView::makeStrip(QWidget *owner, const QSizeF &size, bool showPageControl, ScrollView *&scrollView,
                               PageControl *&pageControl)
{
    const double W = size.width();
    const double H = size.height();
    scrollView = new ScrollView(owner);
    setFrame(scrollView, QRectF(0, 0, W, H));
    pageControl = new PageControl(owner);
    // The indicator is 20 high along the bottom; it is made even when hidden, so m_pageControl is
    // never null.
    setFrame(pageControl, QRectF(0, H - 20, W, 20));
    pageControl->setVisible(showPageControl);
    if (showPageControl)
        pageControl->raise();
}

void PagePhotosView::pageHorizontally(ScrollView *scrollView, ScrollViewDelegate *delegate)
{
    scrollView->setPagingEnabled(true);
    scrollView->setShowsHorizontalScrollIndicator(false);
    scrollView->setShowsVerticalScrollIndicator(false);
    scrollView->setScrollsToTop(false);
    scrollView->setDelegate(delegate);
}

std::optional<QRectF> PagePhotosView::stripPartFrame(const QWidget *view, const QSizeF &size)
{
    const double W = size.width();
    const double H = size.height();
    const qint64 tag = viewTag(view);
    const bool label = qobject_cast<const QLabel *>(view) != nullptr;
    // Tag -10 matches any view; the other tags need a label. For a 320 by 200 page a label tagged
    // -30 gets (287, 170, 20, 30).
    if (tag == -10)
        return QRectF(0, H - 30, W, 30);
    if (label && tag == -20)
        return QRectF(10, H - 22, W - 20, 15);
    if (label && tag == -30)
        return QRectF(W - 33, H - 30, 20, 30);
    if (label && tag == -40)
        return QRectF(W - 20, H - 30, 20, 30);
    return std::nullopt;
}

void PagePhotosView::layoutPageParts(QWidget *pageView, const QSizeF &size)
{
    const QObjectList children = pageView->children();
    for (QObject *child : children) {
        auto *view = qobject_cast<QWidget *>(child);
        if (!view)
            continue;
        // A picture button is one with an item's id: a positive tag.
        if (qobject_cast<QAbstractButton *>(view) && viewTag(view) > 0)
            setFrame(view, QRectF(QPointF(0, 0), size));
        else if (const std::optional<QRectF> frame = stripPartFrame(view, size))
            setFrame(view, *frame);
    }
}

void PagePhotosView::loadScrollViewWithPage(int page)
{
    PagePhotosDataSource *source = dataSource.get();
    if (!source)
        return;
    const quint64 count = source->numberOfPages(m_tag);
    // Pages beyond the count last read have no slot: they are left out.
    if (page < 0 || quint64(page) >= count || page >= imageViews.size())
        return;
    const double W = m_scrollView->width();
    const double H = m_scrollView->height();
    QWidget *view = imageViews.at(page);
    // A slot is filled once: the view is framed, its parts laid out, and its page recorded in
    // m_loaded so that releaseAllBut can free it later.
    if (!view) {
        view = source->imageAtIndex(page, m_tag);
        if (!view)
            return;
        setFrame(view, frameOf(m_scrollView));
        layoutPageParts(view, QSizeF(W, H));
        imageViews[page] = view;
        m_loaded.append(page);
    }
    // A view already in the content keeps its position; one without a parent is placed at page ×
    // W, e.g. page 2 of a 320-wide strip at x 640.
    if (!view->parentWidget()) {
        view->setParent(m_scrollView->contentView());
        setFrame(view, QRectF(page * W, 0, W, H));
        view->show();
    }
}

void PagePhotosView::setPageCount(quint64 count)
{
    // Slots are null pointers until their page is loaded, so thousands of pages cost little.
    const qsizetype pages = qsizetype(qMin<quint64>(count, INT_MAX));
    for (qsizetype i = pages; i < imageViews.size(); ++i)
        delete imageViews.at(i).data();
    imageViews.resize(pages);
    const QRectF frame = frameOf(m_scrollView);
    m_scrollView->setContentSize(QSizeF(double(pages) * frame.width(), frame.height()));
    m_pageControl->setNumberOfPages(int(pages));
}

void PagePhotosView::reloadData()
{
    PagePhotosDataSource *source = dataSource.get();
    if (!source)
        return;
    // Pages come only as they near the view: a splash of thousands of items would otherwise
    // build thousands of page views here at once.
    setPageCount(source->numberOfPages(m_tag));
    // qMax keeps the division in pageAt off zero while the scroller has no width yet.
    loadAround(pageAt(m_scrollView->contentOffset().x(), qMax(1, m_scrollView->width())));
}

void PagePhotosView::releaseAllBut(int first, int last)
{
    QList<int> kept;
    for (int page : std::as_const(m_loaded)) {
        // A page recorded before the count shrank may lie past the slots and then has no view.
        QWidget *view = page < imageViews.size() ? imageViews.at(page).data() : nullptr;
        if (view && page >= first && page <= last) {
            kept.append(page);
            continue;
        }
        if (!view)
            continue;
        imageViews[page] = nullptr;
        // Later, not now: the page may be the one handling the touch that scrolled it away.
        view->hide();
        view->deleteLater();
    }
    m_loaded = kept;
}

int PagePhotosView::pageAt(double offsetX, double width)
{
    // It rounds to the nearest page. With width 320, offset 480 gives floor(320 / 320) + 1 = 2,
    // and offset 470 gives floor(0.97) + 1 = 1.
    return int(std::floor((offsetX - width / 2) / width)) + 1;
}

void PagePhotosView::loadAround(int page)
{
    // A pull beyond either end still stands on the end page.
    if (!imageViews.isEmpty())
        page = qBound(0, page, int(imageViews.size()) - 1);
    // Releasing first means at most three page views are held at once, even while the new ones are
    // asked for.
    releaseAllBut(page - 1, page + 1);
    loadScrollViewWithPage(page - 1);
    loadScrollViewWithPage(page);
    loadScrollViewWithPage(page + 1);
}

void PagePhotosView::changePage(QObject *)
{
    const int page = m_pageControl->currentPage();
    loadAround(page);
    m_scrollView->scrollRectToVisible(QRectF(page * m_scrollView->width(), 0, m_scrollView->width(),
                                             m_scrollView->height()), true);
    // From here, scroll moves are ignored until a drag begins or a deceleration ends. This way the
    // scroll toward the chosen page does not reset the indicator.
    m_pageControlUsed = true;
}

void PagePhotosView::scrollViewDidScroll(ScrollView *scrollView)
{
    if (m_pageControlUsed)
        return;
    // Here the indicator follows the finger, and the pages around follow the indicator.
    const int page = pageAt(scrollView->contentOffset().x(), qMax(1, scrollView->width()));
    m_pageControl->setCurrentPage(page);
    loadAround(page);
}

void PagePhotosView::scrollViewWillBeginDragging(ScrollView *)
{
    // A person's drag hands control of the page back to the scroll position.
    m_pageControlUsed = false;
}

void PagePhotosView::scrollViewDidEndDecelerating(ScrollView *)
{
    m_pageControlUsed = false;
}
