// The list-page skeleton: placing pages of answers, the loading cover and its way out, the
// title bar, the lists with their pulls, and a failure that ends a load.
#include "Button.h"
#include "CustomNavigationController.h"
#include "HttpClient.h"
#include "ImageView.h"
#include "Label.h"
#include "ListPage.h"
#include "MainQueue.h"
#include "PageTestKit.h"
#include "PhoneWindow.h"
#include "Screen.h"
#include "TestEnvironment.h"
#include "View.h"

#include <QTest>

using PageTestKit::frame;

namespace {
QList<int> range(int first, int count)
{
    QList<int> values;
    for (int n = first; n < first + count; ++n)
        values.append(n);
    return values;
}

// A list page of numbers, a page of three at a time.
class NumbersPage : public ListPage
{
public:
    PagedList<int> numbers{3};
    TableSource rows;
    int pulledDown = 0;
    int pulledUp = 0;
    QPointer<TableView> table;

    NumbersPage()
    {
        rows.count = [this] { return int(numbers.rows().size()); };
        rows.cell = [this](TableView *, int row) {
            auto *cell = new TableViewCell(QString());
            cell->setObjectName(QString::number(numbers.rows().at(row)));
            return cell;
        };
    }
    void viewDidLoad() override
    {
        buildTitleBar(QStringLiteral("数字"));
        table = addList(this, contentFrame(), &rows, Pull::DownAndUp);
        showCover();
    }
    void pullDown() override { ++pulledDown; }
    void pullUp() override { ++pulledUp; }
};
}

class TestListPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        MainQueue::setTimeScale(0.01);
    }
    void cleanup()
    {
        HttpClient::setTimeoutSeconds(30);
        PageTestKit::useScreen(QSize(375, 667), "9.0");
        m_env.reset();
    }

    void placingPages_data()
    {
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<quint64>("page");
        QTest::addColumn<QList<int>>("answer");
        QTest::addColumn<QList<int>>("after");
        const QList<int> one = range(1, 3), two = range(4, 3), three = range(7, 3);
        QTest::newRow("page 1 into nothing") << QList<int>() << quint64(1) << one << one;
        QTest::newRow("page 1 replaces") << (one + two) << quint64(1) << range(11, 3) << range(11, 3);
        QTest::newRow("page 2 follows page 1") << one << quint64(2) << two << (one + two);
        QTest::newRow("page 2 again is not added twice") << (one + two) << quint64(2) << two << (one + two);
        QTest::newRow("late page 2 after a new page 1") << one << quint64(2) << two << (one + two);
        QTest::newRow("page 2 drops what followed it") << (one + two + three) << quint64(2) << range(20, 2)
                                                       << (one + range(20, 2));
        QTest::newRow("a page beyond a gap follows what is there") << one << quint64(3) << three << (one + three);
        QTest::newRow("page 0 counts as page 1") << one << quint64(0) << two << two;
        QTest::newRow("an empty last page adds nothing") << (one + two) << quint64(3) << QList<int>() << (one + two);
    }
    void placingPages()
    {
        QFETCH(QList<int>, before);
        QFETCH(quint64, page);
        QFETCH(QList<int>, answer);
        QFETCH(QList<int>, after);
        placePage(before, page, 3, answer);
        QCOMPARE(before, after);
    }

    // Each answer lands at the page its own request asked for, whatever order they come in.
    void answersLandAtTheirRequestsPage()
    {
        PagedList<int> list(3);
        int firstAsk = 0, secondAsk = 0, thirdAsk = 0;
        list.asking(&firstAsk);
        list.receive(&firstAsk, range(1, 3));
        list.advance();
        list.asking(&secondAsk); // page 2, slow
        list.restart();
        list.asking(&thirdAsk);  // a pull-down asks page 1 again
        QCOMPARE(list.pageIndex(), quint64(1));
        list.receive(&thirdAsk, range(1, 3));
        list.receive(&secondAsk, range(4, 3));
        QCOMPARE(list.rows(), range(1, 6));
        // An answer nobody asked for counts as the current page.
        int stranger = 0;
        list.receive(&stranger, range(30, 2));
        QCOMPARE(list.rows(), range(30, 2));
    }

    void coverShowsAndGoes()
    {
        PageTestKit::useScreen(QSize(320, 568), "9.0");
        QWidget host;
        host.resize(320, 568);
        LoadingCover cover(QRectF(0, 0, 320, 400));
        QCOMPARE(frame(cover.picture()), QRectF(80, 120, 160, 160));
        QCOMPARE(cover.objectName(), QStringLiteral("viewOfLoading"));
        cover.showOn(&host, QRectF(640, 0, 320, 400));
        QVERIFY(cover.isShown());
        QCOMPARE(cover.parentWidget(), &host);
        QCOMPARE(frame(&cover), QRectF(640, 0, 320, 400));
        cover.takeDown();
        QVERIFY(!cover.isShown());
        QVERIFY(!cover.parentWidget());
    }

    // A cover that nothing takes down goes by itself at its time limit, and says so.
    void coverHasAWayOut()
    {
        HttpClient::setTimeoutSeconds(1); // the limit is the portal's and 5 s: 60 ms scaled
        QWidget host;
        LoadingCover cover(QRectF(0, 0, 100, 100));
        int gaveUp = 0;
        cover.gaveUp = [&] { ++gaveUp; };
        cover.showOn(&host, QRectF(0, 0, 100, 100));
        QVERIFY(QTest::qWaitFor([&] { return !cover.isShown(); }, 2000));
        QCOMPARE(gaveUp, 1);

        // Taken down in time: it does not give up later.
        cover.showOn(&host, QRectF(0, 0, 100, 100));
        cover.takeDown();
        QTest::qWait(150);
        QCOMPARE(gaveUp, 1);
    }

    void titleBarListsAndPulls_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("system");
        QTest::addColumn<double>("top");
        QTest::newRow("375") << QSize(375, 667) << "9.0" << 64.0;
        QTest::newRow("320") << QSize(320, 568) << "9.0" << 60.0;
        QTest::newRow("320, older system") << QSize(320, 480) << "6.1" << 35.0;
    }
    void titleBarListsAndPulls()
    {
        QFETCH(QSize, screen);
        QFETCH(QString, system);
        QFETCH(double, top);
        PageTestKit::useScreen(screen, system);
        PhoneWindow window(QRect(QPoint(0, 0), screen));
        auto *root = new Page;
        auto *nav = new CustomNavigationController(root);
        window.setRootPage(nav);
        nav->view();
        window.makeKeyAndVisible();
        auto *page = new NumbersPage;
        QPointer<NumbersPage> alive(page);
        nav->pushViewController(page, false);

        QCOMPARE(page->titleBar().title->text(), QStringLiteral("数字"));
        QCOMPARE(ListPage::contentFrame(), QRectF(0, top, screen.width(), screen.height() - top));
        QCOMPARE(frame(page->table), ListPage::contentFrame());
        QVERIFY(page->titleBar().share->isHidden());
        QVERIFY(page->cover(QRectF())->isShown());

        // Pulling runs the page's actions; an answer ends the load.
        page->table->headerBeginRefreshing();
        QCOMPARE(page->pulledDown, 1);
        page->numbers.receive(nullptr, range(1, 3));
        page->finishLoading(page->table);
        QVERIFY(!page->cover(QRectF())->isShown());
        QVERIFY(!page->table->isHeaderRefreshing());
        QCOMPARE(page->table->numberOfRowsInSection(0), 3);
        page->table->footerBeginRefreshing();
        QCOMPARE(page->pulledUp, 1);

        // A failed request ends the pull and takes the cover down: the rows stay.
        page->showCover();
        page->RequestFailed(nullptr);
        QVERIFY(!page->table->isFooterRefreshing());
        QVERIFY(!page->cover(QRectF())->isShown());
        QCOMPARE(page->table->numberOfRowsInSection(0), 3);

        // Back pops the page.
        QTest::mouseClick(page->titleBar().back, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !alive; }, 2000));
        QCOMPARE(nav->topViewController(), root);
    }
};

QTEST_MAIN(TestListPage)
#include "tst_listpage.moc"
