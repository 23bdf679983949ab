// Mouse events go through the window, as real ones do: implicit grab and propagation included.
#define QTEST_QPA_MOUSE_HANDLING

#include "Button.h"
#include "Geometry.h"
#include "ImageView.h"
#include "Label.h"
#include "MainQueue.h"
#include "Page.h"
#include "PageControl.h"
#include "PagePhotosView.h"
#include "PageTestKit.h"
#include "PhoneWindow.h"
#include "ScrollView.h"
#include "TestEnvironment.h"
#include "View.h"

#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

// A data source that counts pages per tag and writes down every page it is asked for
// ("7:2" is page 2 of the scroller tagged 7). Pages are plain views unless `make` says otherwise.
class RecordingSource : public PagePhotosDataSource
{
public:
    // Page counts keyed by tag; a tag never inserted reads as zero pages.
    QHash<qint64, quint64> pages;
    QStringList asked;
    // When set, builds each page in place of the default named View; it may return nullptr.
    std::function<QWidget *(int index, qint64 tag)> make;

    quint64 numberOfPages(qint64 tag) override { return pages.value(tag); }
    // Logs the request as "tag:index" before building, so a request that yields nullptr is logged
    // too.
    QWidget *imageAtIndex(int index, qint64 tag) override
    {
        asked.append(QString("%1:%2").arg(tag).arg(index));
        if (make)
            return make(index, tag);
        auto *page = new View;
        page->setObjectName(QString("page%1").arg(index));
        return page;
    }
};

// A page as the slider items make them: a picture under a button that carries the item's id.
QWidget *buttonPage(int index, QList<qint64> *tapped)
{
    auto *page = new View;
    auto *picture = new ImageView(page);
    picture->setGeometry(0, 0, 10, 10);
    auto *button = new Button(page);
    // Tag 100 + index, so a tap on page 0 records 100.
    button->setTag(100 + index);
    button->setGeometry(0, 0, 10, 10);
    // The action appends the tag of the button that fired to the caller's list.
    button->addAction(Button::Event::TouchUpInside, [tapped](Button *b) { tapped->append(b->tag()); });
    return page;
}

// Builds the "tag:index" lines the source would log for these pages, in the given order.
QStringList asks(qint64 tag, const QList<int> &indexes)
{
    QStringList out;
    for (int i : indexes)
        out.append(QString("%1:%2").arg(tag).arg(i));
    return out;
}

} // namespace

class TestPagePhotos : public QObject
{
    Q_OBJECT

    static constexpr double W = 320;
    // Each page's frame is W by H, and page p sits at x = p * W in the content.
    static constexpr double H = 160;

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<PhoneWindow> m_window;
    RecordingSource m_source;

    // Stores the page count under the tag before construction, because the view asks for its count
    // and its first two pages while it is being built.
    std::unique_ptr<PagePhotosView> scroller(quint64 pages, qint64 tag = 0, bool pageControl = true)
    {
        m_source.pages.insert(tag, pages);
        return std::make_unique<PagePhotosView>(QRectF(0, 0, W, H), &m_source, pageControl, tag);
    }

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        PageTestKit::useScreen({375, 667}, "9.0");
        // A time scale of 0.01 keeps the QTRY waits on animated scrolls short.
        MainQueue::setTimeScale(0.01);
        // A fresh source for each test clears the counts, the asked log and any make factory left
        // by the last test.
        m_source = RecordingSource();
    }

    void cleanup()
    {
        // The window goes first, while the environment it was built under still exists.
        m_window.reset();
        m_env.reset();
    }

    void pagesLoadAsTheyComeNear_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<QList<double>>("scrollTo"); // in page widths, one after the other
        QTest::addColumn<QList<int>>("loaded");      // in the order they were asked for
        QTest::addColumn<int>("currentPage");
        QTest::newRow("no pages") << 0 << QList<double>() << QList<int>() << 0;
        QTest::newRow("one page") << 1 << QList<double>({0.4}) << QList<int>({0}) << 0;
        QTest::newRow("first two at once") << 3 << QList<double>() << QList<int>({0, 1}) << 0;
        QTest::newRow("short of half way keeps the page") << 3 << QList<double>({0.49}) << QList<int>({0, 1}) << 0;
        // A page turns at half its width: 0.49 W still reads as page 0 and 0.5 W as page 1, which
        // then brings in page 2 as its neighbour.
        QTest::newRow("half way brings the next neighbour") << 3 << QList<double>({0.5}) << QList<int>({0, 1, 2}) << 1;
        // From page 0 straight to 4, pages 3, 4 and 5 are asked for in that order, and page 2
        // never is.
        QTest::newRow("a jump skips the pages between") << 6 << QList<double>({4.0}) << QList<int>({0, 1, 3, 4, 5}) << 4;
        // A page two away from the one shown is released, and asked for again when it nears.
        QTest::newRow("back and forth asks again for released pages")
            << 4 << QList<double>({1.0, 0.0, 2.0, 0.0}) << QList<int>({0, 1, 2, 2, 3, 0}) << 0;
        // Pulling past either end leaves the current page at 0 or at the last page and asks for
        // nothing beyond them.
        QTest::newRow("pulled before the first page") << 3 << QList<double>({-0.6}) << QList<int>({0, 1}) << 0;
        QTest::newRow("pulled past the last page") << 3 << QList<double>({2.6}) << QList<int>({0, 1, 2}) << 2;
    }

    void pagesLoadAsTheyComeNear()
    {
        QFETCH(int, pages);
        QFETCH(QList<double>, scrollTo);
        QFETCH(QList<int>, loaded);
        QFETCH(int, currentPage);
        auto view = scroller(pages, 5);
        ScrollView *scroll = view->scrollView();
        // The content is one frame wide per page, and imageViews has one slot per page whether or
        // not that page is loaded.
        QCOMPARE(scroll->contentSize(), QSizeF(pages * W, H));
        QVERIFY(scroll->isPagingEnabled());
        QCOMPARE(view->imageViews.size(), pages);
        QCOMPARE(view->pageControl()->numberOfPages(), pages);
        // Each offset is applied in turn, so a path of offsets loads and releases pages step by
        // step.
        for (double x : scrollTo)
            scroll->setContentOffset(QPointF(x * W, 0));
        QCOMPARE(m_source.asked, asks(5, loaded));
        QCOMPARE(view->pageControl()->currentPage(), currentPage);

        // The page shown and its neighbours sit side by side in the content, one frame wide; the
        // rest are empty.
        for (int p = 0; p < pages; ++p) {
            QWidget *page = view->imageViews.at(p);
            QCOMPARE(page != nullptr, std::abs(p - currentPage) <= 1);
            if (!page)
                continue;
            QCOMPARE(page->parentWidget(), scroll->contentView());
            QCOMPARE(frameOf(page), QRectF(p * W, 0, W, H));
            QVERIFY(page->isVisibleTo(view.get()));
        }
    }

    void onlyPagesThatExistAreAskedFor()
    {
        auto view = scroller(3);
        m_source.asked.clear();
        // Indexes outside 0 to count - 1 and a page already present ask the source for nothing.
        view->loadScrollViewWithPage(-1);
        view->loadScrollViewWithPage(3);
        view->loadScrollViewWithPage(0); // already there
        QVERIFY(m_source.asked.isEmpty());

        // More pages than at creation: the slots follow the count, pages come as they near.
        m_source.pages[0] = 5;
        // reloadData resizes the slots, the content and the page control to the new count but
        // loads no page at once; scrolling to page 4 then asks for 3 and 4, and page 5 does not
        // exist.
        view->reloadData();
        QVERIFY(m_source.asked.isEmpty());
        QCOMPARE(view->imageViews.size(), 5);
        QCOMPARE(view->scrollView()->contentSize(), QSizeF(5 * W, H));
        QCOMPARE(view->pageControl()->numberOfPages(), 5);
        view->scrollView()->setContentOffset(QPointF(4 * W, 0));
        QCOMPARE(m_source.asked, QStringList({"0:3", "0:4"}));

        // Fewer: pages past the new count are not asked for, and their views go.
        auto shrinking = scroller(4, 1);
        shrinking->loadScrollViewWithPage(3);
        QPointer<QWidget> last = shrinking->imageViews.at(3);
        m_source.pages[1] = 2;
        m_source.asked.clear();
        // The view of page 3 is expected to be gone straight after reloadData, with no pass of the
        // event loop.
        shrinking->reloadData();
        shrinking->loadScrollViewWithPage(3);
        QVERIFY(m_source.asked.isEmpty());
        QCOMPARE(shrinking->imageViews.size(), 2);
        QVERIFY(!last);
    }

    void thousandsOfPagesMakeOnlyTheViewsNearTheCurrentOne_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("first") << 0;
        QTest::newRow("second") << 1;
        QTest::newRow("far in") << 30000;
        QTest::newRow("last") << 54999;
    }

    void thousandsOfPagesMakeOnlyTheViewsNearTheCurrentOne()
    {
        QFETCH(int, page);
        const int count = 55000; // a splash list as long as the portal may send
        auto view = scroller(count);
        // Only pages 0 and 1 are made at construction, though every one of the 55000 slots exists.
        QCOMPARE(m_source.asked, asks(0, {0, 1}));
        QCOMPARE(view->imageViews.size(), count);
        view->reloadData();
        QCOMPARE(m_source.asked, asks(0, {0, 1}));

        m_source.asked.clear();
        view->scrollView()->setContentOffset(QPointF(page * W, 0));
        QList<int> near;
        // Pages 0 and 1 were loaded at construction, so only neighbours from 2 up and below the
        // count are new: page 1 adds 2, page 54999 adds 54998, and page 0 adds none.
        for (int p : {page - 1, page, page + 1})
            if (p >= 2 && p < count)
                near.append(p);
        QCOMPARE(m_source.asked, asks(0, near));
        // Reloading where it stands makes nothing more.
        view->reloadData();
        QCOMPARE(m_source.asked, asks(0, near));
        QCOMPARE(view->pageControl()->currentPage(), page);
        QVERIFY(view->imageViews.at(page));
    }

    void farPagesAreReleasedAndAskedForAgain()
    {
        // Eight pages swiped through one by one and back, as a reader leafs through a paper.
        QList<QPointer<QWidget>> made;
        m_source.make = [&](int index, qint64) -> QWidget * {
            auto *page = new View;
            page->setObjectName(QString("page%1").arg(index));
            made.append(page);
            return page;
        };
        auto view = scroller(8);
        // The path runs from 1 up to 7 and back down to 0, one page per step.
        QList<int> path;
        for (int p = 1; p < 8; ++p)
            path.append(p);
        for (int p = 6; p >= 0; --p)
            path.append(p);
        for (int shown : path) {
            view->scrollView()->setContentOffset(QPointF(shown * W, 0));
            for (int p = 0; p < 8; ++p) {
                QWidget *page = view->imageViews.at(p);
                QCOMPARE(page != nullptr, std::abs(p - shown) <= 1);
                if (page) {
                    QCOMPARE(page->objectName(), QString("page%1").arg(p));
                    QCOMPARE(frameOf(page), QRectF(p * W, 0, W, H));
                    QVERIFY(page->isVisibleTo(view.get()));
                }
            }
            // Released views are destroyed once the event loop comes round.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // Two live views remain at either end and three elsewhere: the shown page and its
            // neighbours.
            QCOMPARE(std::count_if(made.begin(), made.end(), [](const QPointer<QWidget> &v) { return !v.isNull(); }),
                     shown == 0 || shown == 7 ? 2 : 3);
        }
        // Each step asks only for the page that has just become a neighbour: 2 to 7 going up, then
        // 5 down to 0 coming back.
        QCOMPARE(m_source.asked, asks(0, {0, 1, 2, 3, 4, 5, 6, 7, 5, 4, 3, 2, 1, 0}));

        // A jump from the page control releases the pages it leaves.
        m_source.asked.clear();
        view->pageControl()->setCurrentPage(5);
        // changePage loads 4, 5 and 6 and releases 0 and 1 at once, before the animated scroll
        // reaches 5 W; arriving there asks for nothing more.
        view->changePage(view->pageControl());
        QCOMPARE(m_source.asked, asks(0, {4, 5, 6}));
        QVERIFY(!view->imageViews.at(0) && !view->imageViews.at(1));
        QTRY_COMPARE(view->scrollView()->contentOffset(), QPointF(5 * W, 0));
        QCOMPARE(m_source.asked, asks(0, {4, 5, 6}));
    }

    void releasedPagesAreHiddenThenDestroyed()
    {
        QPointer<QWidget> first;
        m_source.make = [&](int index, qint64) -> QWidget * {
            auto *page = new View;
            if (index == 0)
                first = page;
            return page;
        };
        auto view = scroller(4);
        QVERIFY(first);
        // At page 2, page 0 is two pages away and is released.
        view->scrollView()->setContentOffset(QPointF(2 * W, 0));
        QVERIFY(first && !first->isVisible()); // hidden now, destroyed later
        // QTRY lets the event loop run, which carries out the deferred destruction.
        QTRY_VERIFY(!first);
        // Reloading where it stands asks for nothing that is there.
        m_source.asked.clear();
        view->reloadData();
        QVERIFY(m_source.asked.isEmpty());
    }

    void aPageWithoutAViewStaysEmpty()
    {
        // The source gives no view for page 1, so that slot stays null while page 2 still loads.
        m_source.make = [](int index, qint64) -> QWidget * { return index == 1 ? nullptr : new View; };
        auto view = scroller(3);
        QVERIFY(view->imageViews.at(0));
        QVERIFY(!view->imageViews.at(1));
        view->scrollView()->setContentOffset(QPointF(2 * W, 0));
        QVERIFY(view->imageViews.at(2));
    }

    void aGoneDataSourceIsNotAsked()
    {
        auto source = std::make_unique<RecordingSource>();
        source->pages.insert(0, 3);
        PagePhotosView view(QRectF(0, 0, W, H), source.get(), false, 0);
        source.reset();
        view.scrollView()->setContentOffset(QPointF(2 * W, 0)); // would reach a dead source
        view.reloadData();
        // Neither the scroll nor the reload may fill page 2 once the source is gone.
        QVERIFY(!view.imageViews.at(2));
    }

    void oneSourceFeedsScrollersByTag()
    {
        m_source.pages = {{7, 3}, {9, 1}};
        PagePhotosView seven(QRectF(0, 0, W, H), &m_source, false, 7);
        PagePhotosView nine(QRectF(0, 0, W, H), &m_source, false, 9);
        // Each scroller asks with its own tag; tag 9 has one page, so nine asks only for 9:0.
        QCOMPARE(m_source.asked, QStringList({"7:0", "7:1", "9:0"}));
        QCOMPARE(seven.scrollView()->contentSize().width(), 3 * W);
        QCOMPARE(nine.scrollView()->contentSize().width(), W);
        QCOMPARE(seven.tag(), 7);
        // A tag given later is the one the scroller asks with.
        seven.setTag(9);
        seven.loadScrollViewWithPage(2); // tag 9 has one page only
        // Page 2 is past the count for tag 9, so nothing is asked and the log stays at three.
        QCOMPARE(m_source.asked.size(), 3);
        seven.setTag(7);
        seven.loadScrollViewWithPage(2);
        QCOMPARE(m_source.asked.last(), QString("7:2"));
    }

    void pageControlIsOptional_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::newRow("shown") << true;
        QTest::newRow("left out") << false;
    }

    void pageControlIsOptional()
    {
        QFETCH(bool, shown);
        auto view = scroller(3, 0, shown);
        view->show();
        QCOMPARE(view->pageControl()->isVisible(), shown);
        // The page control keeps its 20-high strip along the bottom whether it is shown or not,
        // and the scroll view fills the whole frame.
        QCOMPARE(frameOf(view->pageControl()), QRectF(0, H - 20, W, 20));
        QCOMPARE(frameOf(view->scrollView()), QRectF(0, 0, W, H));
        QVERIFY(!view->scrollView()->showsHorizontalScrollIndicator());
        QVERIFY(!view->scrollView()->showsVerticalScrollIndicator());
        QVERIFY(!view->scrollView()->scrollsToTop());
        // Over the pages, when it is there.
        if (shown)
            QCOMPARE(view->childAt(int(W / 2), int(H - 10)), view->pageControl());
    }

    void pagePartsArePlacedByTag_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("tag");
        QTest::addColumn<QRectF>("frame");
        const QRectF given(3, 4, 50, 60);
        // Placement depends on both class and tag, case by case in these rows: tag -10 on any kind
        // becomes the 30-high bottom strip, -20, -30 and -40 move only labels, a button tagged 12
        // covers the page, and pictures and other tags keep their frame.
        QTest::newRow("button with an item id covers the page") << "button" << qint64(12) << QRectF(0, 0, W, H);
        QTest::newRow("button without a tag stays") << "button" << qint64(0) << given;
        QTest::newRow("caption strip") << "view" << qint64(-10) << QRectF(0, H - 30, W, 30);
        QTest::newRow("caption strip may be a label") << "label" << qint64(-10) << QRectF(0, H - 30, W, 30);
        QTest::newRow("caption") << "label" << qint64(-20) << QRectF(10, H - 22, W - 20, 15);
        // With W = 320 and H = 160, the small labels sit at (287, 130) and (300, 130), each 20 by
        // 30.
        QTest::newRow("first small label") << "label" << qint64(-30) << QRectF(W - 33, H - 30, 20, 30);
        QTest::newRow("second small label") << "label" << qint64(-40) << QRectF(W - 20, H - 30, 20, 30);
        QTest::newRow("a plain view tagged as the caption stays") << "view" << qint64(-20) << given;
        QTest::newRow("a button tagged as the strip is a strip") << "button" << qint64(-10)
                                                                 << QRectF(0, H - 30, W, 30);
        QTest::newRow("other tags stay") << "label" << qint64(-50) << given;
        QTest::newRow("pictures stay") << "picture" << qint64(0) << given;
    }

    void pagePartsArePlacedByTag()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, tag);
        QFETCH(QRectF, frame);
        QPointer<QWidget> part, nested;
        m_source.make = [&](int index, qint64) -> QWidget * {
            // The page's own frame (7, 8, 9, 10) is replaced when the page is placed in the
            // content.
            auto *page = new View(QRectF(7, 8, 9, 10), nullptr);
            if (index != 1)
                return page;
            QWidget *w = kind == "button"  ? static_cast<QWidget *>(new Button(page))
                       : kind == "label"   ? static_cast<QWidget *>(new Label(page))
                       : kind == "picture" ? static_cast<QWidget *>(new ImageView(page))
                                           : static_cast<QWidget *>(new View(page));
            setViewTag(w, tag);
            setFrame(w, QRectF(3, 4, 50, 60));
            part = w;
            // Only the page's own parts are placed; theirs are left alone.
            auto *holder = new View(QRectF(0, 0, 100, 100), page);
            auto *inner = new Label(holder);
            inner->setTag(tag);
            setFrame(inner, QRectF(3, 4, 50, 60));
            nested = inner;
            return page;
        };
        auto view = scroller(2);
        QVERIFY(part && nested);
        QCOMPARE(frameOf(part), frame);
        QCOMPARE(frameOf(nested), QRectF(3, 4, 50, 60));
        // Page 1 is placed one page width in, at x = W.
        QCOMPARE(frameOf(view->imageViews.at(1)), QRectF(W, 0, W, H));
    }

    void thePageControlFollowsTheScrollUnlessItMovedItself()
    {
        auto view = scroller(5);
        ScrollView *scroll = view->scrollView();
        scroll->setContentOffset(QPointF(1.6 * W, 0));
        // 1.6 page widths reads as page 2.
        QCOMPARE(view->pageControl()->currentPage(), 2);

        // Moved from the page control: the scroll it starts does not feed back into it.
        view->pageControl()->setCurrentPage(4);
        view->changePage(view->pageControl());
        QTRY_COMPARE(scroll->contentOffset(), QPointF(4 * W, 0));
        QCOMPARE(view->pageControl()->currentPage(), 4);
        QVERIFY(view->imageViews.at(4));
        // After a jump made from the page control, scrolling does not update it: it stays at 4
        // even at offset 0.
        scroll->setContentOffset(QPointF(0, 0));
        QCOMPARE(view->pageControl()->currentPage(), 4);

        // A drag hands the page control back to the scroll.
        scroll->simulateDrag(QPointF(-W, 0));
        QTRY_VERIFY(!scroll->isDecelerating());
        // From offset 0, a drag of -W comes to rest at W, which is page 1.
        QCOMPARE(scroll->contentOffset(), QPointF(W, 0));
        QCOMPARE(view->pageControl()->currentPage(), 1);
    }

    void tapsAndDragsOnThePages_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("pictureOnly"); // pages without a button
        QTest::addColumn<int>("fingerX");
        QTest::addColumn<QList<qint64>>("taps");
        QTest::addColumn<int>("restPage");
        QTest::newRow("tap opens the item") << 3 << false << 0 << QList<qint64>({100}) << 0;
        // A drag of 200 passes half of the 320-wide page and turns it; 60 does not and springs
        // back.
        QTest::newRow("drag turns the page, no tap") << 3 << false << -200 << QList<qint64>() << 1;
        QTest::newRow("drag on a picture turns the page") << 3 << true << -200 << QList<qint64>() << 1;
        QTest::newRow("short drag springs back, no tap") << 3 << false << -60 << QList<qint64>() << 0;
        QTest::newRow("drag before the first page springs back") << 3 << false << 120 << QList<qint64>() << 0;
        // Nothing to scroll: the button keeps the touch and the finger lifts on it.
        QTest::newRow("one page does not move") << 1 << false << -120 << QList<qint64>({100}) << 0;
    }

    void tapsAndDragsOnThePages()
    {
        QFETCH(int, pages);
        QFETCH(bool, pictureOnly);
        QFETCH(int, fingerX);
        QFETCH(QList<qint64>, taps);
        QFETCH(int, restPage);
        QList<qint64> tapped;
        m_source.make = [&](int index, qint64) -> QWidget * {
            if (!pictureOnly)
                return buttonPage(index, &tapped);
            auto *picture = new ImageView;
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(Qt::darkGreen);
            picture->setImage(image);
            return picture;
        };
        m_source.pages.insert(0, pages);
        m_window = std::make_unique<PhoneWindow>(QRect(0, 0, 375, 667));
        auto *root = new Page;
        m_window->setRootPage(root);
        // The scroller sits 100 down inside the root page of a real window, so presses travel
        // through the window to the button or the scroll view.
        auto *view = new PagePhotosView(QRectF(0, 100, W, H), &m_source, true, 0, root);
        view->show();
        m_window->makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

        // A resting finger: the page comes to rest by where it was lifted, not by its speed.
        const QPoint start = view->mapTo(m_window.get(), QPoint(int(W / 2), int(H / 2) - 20));
        QTest::mousePress(m_window.get(), Qt::LeftButton, {}, start);
        // Six even steps cover the full distance, then a 150 ms pause before the release leaves
        // the finger at rest when it lifts.
        for (int i = 1; i <= 6; ++i)
            QTest::mouseMove(m_window.get(), start + QPoint(fingerX * i / 6, 0));
        QTest::qWait(150);
        QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, start + QPoint(fingerX, 0));

        ScrollView *scroll = view->scrollView();
        // Waits for any deceleration to end before reading where the page settled.
        QTRY_VERIFY(!scroll->isDecelerating());
        QTRY_COMPARE(scroll->contentOffset(), QPointF(restPage * W, 0));
        // A tap counts only when no scroll took the touch: with one page there is nothing to
        // scroll, so even a 120 drag ends as a tap on 100.
        QCOMPARE(tapped, taps);
        QCOMPARE(view->pageControl()->currentPage(), restPage);
        if (restPage == 1)
            QVERIFY(view->imageViews.at(2)); // the next neighbour is ready
    }
};

// The widgets need the full GUI application that QTEST_MAIN creates.
QTEST_MAIN(TestPagePhotos)
#include "tst_pagephotos.moc"
