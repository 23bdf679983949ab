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
#include <algorithm>
#include <array>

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
    void headerRereshing() override { ++pulledDown; }
    void footerRereshing() override { ++pulledUp; }
};

// Pages that give their rows through their own table methods: one with all four, asking for
// the table they keep, and one with only the count and the rows.
struct RowsOfEveryKind
{
    QPointer<TableView> table;
    QList<TableView *> askedAbout;
    int selected = -1;
    int tableViewNumberOfRowsInSection(TableView *tableView, int) const { return tableView ? 7 : -1; }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *, int) { return nullptr; }
    double tableViewHeightForRowAtIndexPath(TableView *tableView, int row)
    {
        askedAbout.append(tableView);
        return 100 + row;
    }
    void tableViewDidSelectRowAtIndexPath(TableView *, int row) { selected = row; }
};
struct CountAndRowsOnly
{
    QPointer<TableView> table;
    int tableViewNumberOfRowsInSection(TableView *, int) const { return 2; }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *, int) { return nullptr; }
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

    // A paged list driven by a script of pulls and answers, pages of three. Requests are
    // numbered in the order they go out; request n answers with n1, n2, n3 (or n1 alone when
    // short), so the rows tell which request's answer stands where.
    //   ask       the first request, for the current page
    //   up        a pull-up: the next page is asked for
    //   down      a pull-down: page 1 is asked for again
    //   again     the current page is asked for again (a reload)
    //   answer n  request n answers; "answer n short" with one row
    //   fail n    request n fails
    //   stranger  an answer of no request asked here
    //   delete r  the person deletes row r
    void ordersOfArrival_data()
    {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<quint64>("pageIndex");
        auto of = [](const QList<int> &requests) {
            QList<int> rows;
            for (int request : requests)
                rows += range(request * 10 + 1, 3);
            return rows;
        };

        // Every order of arrival of up to four pages, asked one after the other before any
        // answers, and of three pages with answers coming between the asks: pages 1 to n in order.
        for (int pages = 1; pages <= 4; ++pages) {
            QList<int> order = range(1, pages);
            do {
                QStringList script{"ask"};
                for (int page = 2; page <= pages; ++page)
                    script << "up";
                QStringList named;
                for (int request : order) {
                    script << QStringLiteral("answer %1").arg(request);
                    named << QString::number(request);
                }
                QTest::addRow("%d pages, answered %s", pages, qPrintable(named.join(' ')))
                    << script << of(range(1, pages)) << quint64(pages);
            } while (std::next_permutation(order.begin(), order.end()));
        }
        const QList<int> asks{1, 2, 3};
        QList<int> events{1, 2, 3, -1, -2, -3}; // n: ask n, -n: answer n
        std::sort(events.begin(), events.end());
        do {
            QList<int> asked;
            bool valid = true;
            for (int event : events) {
                if (event > 0)
                    asked.append(event);
                else if (!asked.contains(-event))
                    valid = false;
            }
            // Asks go out in order; orders with every answer after the last ask are counted above.
            const qsizetype lastAsk = events.indexOf(3);
            const bool answerBetween =
                std::any_of(events.begin(), events.begin() + lastAsk, [](int event) { return event < 0; });
            if (!valid || asked != asks || !answerBetween)
                continue;
            QStringList script, named;
            for (int event : events) {
                script << (event == 1 ? QStringLiteral("ask") : event > 0 ? QStringLiteral("up")
                                                                    : QStringLiteral("answer %1").arg(-event));
                named << (event > 0 ? QStringLiteral("ask%1").arg(event) : QString::number(-event));
            }
            QTest::addRow("3 pages, %s", qPrintable(named.join(' '))) << script << of({1, 2, 3}) << quint64(3);
        } while (std::next_permutation(events.begin(), events.end()));

        // A pull-down starts a new round: nothing of the round before lands in it.
        QTest::newRow("old page 2 after the new page 1")
            << QStringList{"ask", "answer 1", "up", "down", "answer 3", "answer 2"} << of({3}) << quint64(1);
        QTest::newRow("old page 2 before the new page 1")
            << QStringList{"ask", "answer 1", "up", "down", "answer 2", "answer 3"} << of({3}) << quint64(1);
        QTest::newRow("a page held from the round before goes")
            << QStringList{"ask", "up", "up", "answer 3", "down", "answer 4", "answer 1", "answer 2"} << of({4})
            << quint64(1);
        QTest::newRow("the old rows stay until the new page 1 comes")
            << QStringList{"ask", "answer 1", "up", "answer 2", "down"} << of({1, 2}) << quint64(1);
        QTest::newRow("a pull-up before the new page 1 waits for it")
            << QStringList{"ask", "answer 1", "up", "answer 2", "down", "up", "answer 4", "answer 3"} << of({3, 4})
            << quint64(2);

        // A failed page is asked for again by the next pull-up, the pages after it with it.
        QTest::newRow("failed page 2, a page 3 held behind it")
            << QStringList{"ask", "answer 1", "up", "up", "answer 3", "fail 2", "up", "up", "answer 5", "answer 4"}
            << of({1, 4, 5}) << quint64(3);
        QTest::newRow("failed page 2, page 3 still to come")
            << QStringList{"ask", "answer 1", "up", "up", "fail 2", "answer 3", "up", "answer 4"} << of({1, 4})
            << quint64(2);
        QTest::newRow("failed last page, the one before it still comes")
            << QStringList{"ask", "answer 1", "up", "up", "fail 3", "answer 2"} << of({1, 2}) << quint64(2);
        QTest::newRow("failed page 1 of a pull-down keeps the rows")
            << QStringList{"ask", "answer 1", "down", "fail 2"} << of({1}) << quint64(1);
        QTest::newRow("a failure of the round before changes nothing")
            << QStringList{"ask", "answer 1", "up", "down", "fail 2", "answer 3"} << of({3}) << quint64(1);

        // Pages asked again, short pages, deleted rows and strangers.
        QTest::newRow("a page asked again takes its own place")
            << QStringList{"ask", "answer 1", "up", "answer 2", "again", "answer 3"} << of({1, 3}) << quint64(2);
        QTest::newRow("a page after a short one follows it")
            << QStringList{"ask", "answer 1 short", "up", "answer 2", "again", "answer 3"}
            << (QList<int>{11} + of({3})) << quint64(2);
        QTest::newRow("a page after a deleted row follows what is left")
            << QStringList{"ask", "answer 1", "delete 0", "up", "answer 2", "again", "answer 3"}
            << (QList<int>{12, 13} + of({3})) << quint64(2);
        QTest::newRow("an answer nobody asked for counts as the current page")
            << QStringList{"ask", "answer 1", "up", "answer 2", "stranger"} << (of({1}) + range(91, 3)) << quint64(2);
    }
    void ordersOfArrival()
    {
        QFETCH(QStringList, script);
        QFETCH(QList<int>, rows);
        QFETCH(quint64, pageIndex);
        PagedList<int> list(3);
        std::array<int, 16> requests{};
        int sent = 0;
        auto ask = [&] { list.asking(&requests.at(sent++)); };
        for (const QString &step : script) {
            const QStringList words = step.split(' ');
            const int n = words.size() > 1 ? words.at(1).toInt() : 0;
            if (step == "ask" || step == "again") {
                ask();
            } else if (step == "up") {
                list.advance();
                ask();
            } else if (step == "down") {
                list.restart();
                ask();
            } else if (words.first() == "answer") {
                list.receive(&requests.at(n - 1), range(n * 10 + 1, words.contains("short") ? 1 : 3));
            } else if (words.first() == "fail") {
                list.failed(&requests.at(n - 1));
            } else if (step == "stranger") {
                int stranger = 0;
                list.receive(&stranger, range(91, 3));
            } else if (words.first() == "delete") {
                list.removeAt(n);
            } else {
                QFAIL(qPrintable("unknown step " + step));
            }
        }
        QCOMPARE(list.rows(), rows);
        QCOMPARE(list.pageIndex(), pageIndex);
    }

    // A request named by its loader too: a failure that names only the loader is that request's.
    void aFailureByTheLoader()
    {
        PagedList<int> list(3);
        int site1 = 0, loader1 = 0, site2 = 0, loader2 = 0, site3 = 0, loader3 = 0;
        list.asking(&site1, &loader1);
        QVERIFY(list.receive(&site1, range(1, 3)));
        list.advance();
        list.asking(&site2, &loader2);
        list.advance();
        list.asking(&site3, &loader3);
        QVERIFY(!list.receive(&site3, range(7, 3))); // held behind page 2
        QVERIFY(!list.failed(&loader2));             // page 3 goes with it
        QCOMPARE(list.rows(), range(1, 3));
        QCOMPARE(list.pageIndex(), quint64(1));
        QVERIFY(!list.failed(&loader2)); // told once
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

    // Rows wired to a page's table methods ask about the table the page has at the time of the
    // question (pages wire them before their table is made), and a method the page lacks leaves
    // the source's default: 44 high, a tap doing nothing.
    void rowsAnsweredByThePage()
    {
        RowsOfEveryKind full;
        TableSource fullRows;
        fullRows.answerFrom(&full, full.table);
        TableView table(QRectF(0, 0, 320, 400));
        full.table = &table;
        QCOMPARE(fullRows.tableViewNumberOfRowsInSection(nullptr, 0), 7);
        QCOMPARE(fullRows.tableViewHeightForRowAtIndexPath(nullptr, IndexPath{0, 3}), 103.0);
        QCOMPARE(full.askedAbout, QList<TableView *>{&table});
        fullRows.tableViewDidSelectRowAtIndexPath(nullptr, IndexPath{0, 5});
        QCOMPARE(full.selected, 5);

        CountAndRowsOnly bare;
        TableSource bareRows;
        bareRows.answerFrom(&bare, bare.table);
        QCOMPARE(bareRows.tableViewNumberOfRowsInSection(nullptr, 0), 2);
        QCOMPARE(bareRows.tableViewHeightForRowAtIndexPath(nullptr, IndexPath{0, 1}), 44.0);
        QVERIFY(!bareRows.select);
    }
};

QTEST_MAIN(TestListPage)
#include "tst_listpage.moc"
