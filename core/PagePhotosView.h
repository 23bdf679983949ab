#pragma once

#include <optional>

#include "ScrollView.h"
#include "WeakRef.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class PageControl;

class PagePhotosDataSource : public Referable
{
public:
    virtual quint64 numberOfPages(qint64 tag) = 0;
    // The view of one page; the scroller takes it.
    virtual QWidget *imageAtIndex(int index, qint64 tag) = 0;
};

// A horizontally paging scroller whose pages come from its data source when they or a
// neighbour come into view, and go again when the page shown moves more than one page away
// from them: only the page shown and its two neighbours are kept, so that a swipe through
// large pictures holds three at most. A page that comes back is asked for again. Page views are laid out by the tags of their parts: a button
// tagged 1 or more covers the page, a view tagged -10 is the caption strip along the bottom,
// labels tagged -20, -30 and -40 are the caption and the two small labels beside it.
class PagePhotosView : public QWidget, public ScrollViewDelegate
{
    Q_OBJECT
public:
    PagePhotosView(const QRectF &frame, PagePhotosDataSource *dataSource, bool showPageControl, qint64 tag,
                   QWidget *parent = nullptr);

    WeakRef<PagePhotosDataSource> dataSource;
    // One slot per page, as many as the count last read; null until loaded and again once the
    // page is released.
    QList<QPointer<QWidget>> imageViews;
    qint64 tag() const { return m_tag; }
    void setTag(qint64 tag) { m_tag = tag; }

    // Reads the number of pages again, loads the page in view and its neighbours and releases
    // the others.
    void reloadData();
    void loadScrollViewWithPage(int page);
    void changePage(QObject *sender);

    ScrollView *scrollView() const { return m_scrollView; }
    PageControl *pageControl() const { return m_pageControl; }

    void scrollViewDidScroll(ScrollView *scrollView) override;
    void scrollViewWillBeginDragging(ScrollView *scrollView) override;
    void scrollViewDidEndDecelerating(ScrollView *scrollView) override;

    // Places the parts of a page view by their tags, for a page of the given size.
    static void layoutPageParts(QWidget *pageView, const QSizeF &pageSize);
    // The frame of a part of a page's bottom strip, by its tag: the strip itself (-10, any
    // view) and the caption, page number and page count (-20, -30, -40, labels only); nothing
    // for any other view. The picture slider places the same parts.
    static std::optional<QRectF> stripPartFrame(const QWidget *view, const QSizeF &pageSize);
    // The page whose middle is nearest to a horizontal content offset.
    static int pageAt(double offsetX, double pageWidth);
    // The strip's scroller filling the owner's size and the page indicator along its foot,
    // which always exists and tracks the page but is only drawn when asked for. The picture
    // slider is built the same way.
    static void makeStrip(QWidget *owner, const QSizeF &size, bool showPageControl, ScrollView *&scrollView,
                          PageControl *&pageControl);
    // The scroller turns one page at a time, with no scroll bars, and leaves a tap on the status
    // bar to the page; it tells the delegate of its moves.
    static void pageHorizontally(ScrollView *scrollView, ScrollViewDelegate *delegate);

private:
    void setPageCount(quint64 count);
    // Loads the page and its neighbours and releases every other page.
    void loadAround(int page);
    void releaseAllBut(int first, int last);

    qint64 m_tag = 0;
    ScrollView *m_scrollView = nullptr;
    PageControl *m_pageControl = nullptr;
    bool m_pageControlUsed = false;
    QList<int> m_loaded; // pages whose slot holds a view
};
