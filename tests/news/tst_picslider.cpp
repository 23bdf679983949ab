// The picture slider fed by a page source: page views are made only as they near the view.
#include "Button.h"
#include "Geometry.h"
#include "MainQueue.h"
#include "PageControl.h"
#include "PicSliderView.h"
#include "TestEnvironment.h"
#include "View.h"

#include <QPointer>
#include <QTest>

namespace {

// The size of one page; page p sits at p × W in the strip.
constexpr double W = 320;
constexpr double H = 160;

// Makes plain pages with a picture button and writes down every page it was asked for.
struct PageMaker
{
    // Records each index in the order the factory was called, so a page made twice would appear
    // twice.
    QList<int> made;
    // Guarded pointers to every page made, so the test can see that the slider deleted them.
    QList<QPointer<QWidget>> views;

    std::function<QWidget *(int)> make()
    {
        // The factory captures this, so the maker must outlive every call the slider makes to it.
        return [this](int index) {
            made.append(index);
            auto *page = new View(QRectF(0, 0, 10, 10), nullptr);
            auto *button = new Button(page);
            button->setTag(100 + index);
            views.append(page);
            return page;
        };
    }
};

// Returns the page and its neighbours that lie within 0 to count-1 and are not in skip, in
// ascending order: near(0, 55000, {0, 1}) is empty, and near(54999, 55000) is {54998, 54999}.
QList<int> near(int page, int count, QList<int> skip = {})
{
    QList<int> pages;
    for (int p : {page - 1, page, page + 1})
        if (p >= 0 && p < count && !skip.contains(p))
            pages.append(p);
    return pages;
}

} // namespace

class TestPicSlider : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        MainQueue::setTimeScale(0.01);
    }
    void cleanup() { m_env.reset(); }

    void pagesAreMadeAsTheyNearTheView_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("first") << 0;
        QTest::newRow("third") << 2;
        // A page far from both ends, and the last page, which has no neighbour after it.
        QTest::newRow("far in") << 30000;
        QTest::newRow("last") << 54999;
    }

    void pagesAreMadeAsTheyNearTheView()
    {
        QFETCH(int, page);
        const int count = 55000;
        PageMaker maker;
        auto *slider = new PicSliderView(QRectF(0, 0, W, H), true);
        slider->setPageSource(count, maker.make());
        // Setting the source makes no page yet.
        QVERIFY(maker.made.isEmpty());
        slider->loadData();
        // loadData makes page 0 and its one neighbour, and the reloadData after it makes no more.
        QCOMPARE(maker.made, QList<int>({0, 1}));
        // The content size spans all 55000 pages, 17,600,000 points wide, although only two pages
        // exist.
        QCOMPARE(slider->scrollView()->contentSize(), QSizeF(count * W, H));
        QCOMPARE(slider->pageControl()->numberOfPages(), count);
        slider->reloadData();
        QCOMPARE(maker.made, QList<int>({0, 1}));

        // Moving the offset to a page makes that page and any neighbours not made before: for page
        // 30000, pages 29999, 30000 and 30001 are added after 0 and 1.
        slider->scrollView()->setContentOffset(QPointF(page * W, 0));
        QCOMPARE(maker.made, QList<int>({0, 1}) + near(page, count, {0, 1}));
        QCOMPARE(slider->pageControl()->currentPage(), page);
        slider->reloadData();
        QCOMPARE(maker.made, QList<int>({0, 1}) + near(page, count, {0, 1}));

        // Made pages are the slider's pages: in page order, placed side by side in the strip.
        const QList<QPointer<QWidget>> views = slider->imageViews();
        // Every page near the current one sits in the strip at p × W, with its button stretched
        // over it.
        for (int p : near(page, count)) {
            QWidget *view = views.value(p);
            QVERIFY(view);
            QCOMPARE(view->parentWidget(), slider->scrollView()->contentView());
            QCOMPARE(frameOf(view), QRectF(p * W, 0, W, H));
            QCOMPARE(frameOf(view->findChild<Button *>()), QRectF(0, 0, W, H));
        }
        // The page two past the current one was never made.
        QVERIFY(!views.value(page + 2));

        // Deleting the slider destroys every page it made, placed or not.
        delete slider;
        for (const QPointer<QWidget> &view : std::as_const(maker.views))
            QVERIFY(!view);
    }

    void theTimerTurnsThroughTheCountAndRunsBack()
    {
        QWidget window;
        window.resize(320, 568);
        PageMaker maker;
        auto *slider = new PicSliderView(QRectF(0, 0, W, H), true, &window);
        slider->setPageSource(3, maker.make());
        slider->loadData();
        // The page turned to has its neighbour ready before it slides in.
        slider->scrollToNextPage(slider->timer());
        QCOMPARE(maker.made, QList<int>({0, 1, 2}));
        QTRY_COMPARE(slider->scrollView()->contentOffset(), QPointF(W, 0));
        for (int expected : {2, 0}) {
            slider->scrollToNextPage(slider->timer());
            QTRY_COMPARE(slider->scrollView()->contentOffset(), QPointF(expected * W, 0));
            QCOMPARE(slider->pageControl()->currentPage(), expected);
        }
        QCOMPARE(maker.made, QList<int>({0, 1, 2}));

        // After the last of thousands it runs back too, making none of the pages it flies past.
        MainQueue::setTimeScale(1);
        PageMaker many;
        auto *thousands = new PicSliderView(QRectF(0, 0, W, H), false, &window);
        thousands->setPageSource(55000, many.make());
        thousands->loadData();
        // Jumping to the last page makes 54998 and 54999; the run back to 0 makes nothing in
        // between.
        thousands->scrollView()->setContentOffset(QPointF(54999 * W, 0));
        thousands->scrollToNextPage(thousands->timer());
        QTRY_COMPARE(thousands->scrollView()->contentOffset(), QPointF(0, 0));
        QCOMPARE(thousands->pageControl()->currentPage(), 0);
        QCOMPARE(many.made, QList<int>({0, 1, 54998, 54999}));
    }

    void pageViewsGivenUpFrontStillWork()
    {
        // A list set after a source replaces it: its size is the count.
        PageMaker maker;
        PicSliderView slider(QRectF(0, 0, W, H), false);
        slider.setPageSource(50, maker.make());
        QList<QWidget *> pages;
        for (int i = 0; i < 2; ++i)
            pages.append(new View(QRectF(0, 0, 10, 10), nullptr));
        // The two-page list replaces the 50-page source: no page is made, and the strip is 2 × W
        // wide.
        slider.setImageViews(pages);
        slider.loadData();
        QVERIFY(maker.made.isEmpty());
        QCOMPARE(slider.scrollView()->contentSize().width(), 2 * W);
        QCOMPARE(slider.imageViews().size(), 2);
        QCOMPARE(slider.imageViews().at(1)->parentWidget(), slider.scrollView()->contentView());
    }
};

QTEST_MAIN(TestPicSlider)
#include "tst_picslider.moc"
