// Mouse events go through the window, as real ones do: implicit grab and propagation included.
#define QTEST_QPA_MOUSE_HANDLING

#include "Button.h"
#include "CollectionView.h"
#include "Geometry.h"
#include "MainQueue.h"
#include "RefreshControl.h"
#include "TableView.h"
#include "TestEnvironment.h"

#include <QAbstractAnimation>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Formats an index path as section and row joined by a dot. Section 1, row 0 gives "1.0". Every
// expected list of paths in these tests uses this form, including the lists that rowRange builds.
QString path(const IndexPath &indexPath)
{
    return QString("%1.%2").arg(indexPath.section).arg(indexPath.row);
}

// Keeps the order of the list it is given, so comparing its result with rowRange checks both which
// cells the table reports and the order visibleCells returns them in.
QStringList paths(const QList<TableViewCell *> &cells, const TableView *table)
{
    QStringList result;
    for (const TableViewCell *cell : cells)
        result.append(path(table->indexPathForCell(cell)));
    return result;
}

// Builds the section-0 paths from first to last, inclusive. rowRange(0, 9) gives the ten paths
// "0.0" through "0.9". If last is below first, the list is empty.
QStringList rowRange(int first, int last)
{
    QStringList result;
    for (int row = first; row <= last; ++row)
        result.append(QString("0.%1").arg(row));
    return result;
}

// A row that counts how often it was taken back from the queue.
class CountingCell : public TableViewCell
{
public:
    using TableViewCell::TableViewCell;
    // Counts the calls to prepareForReuse. scrollingThroughReusesRows adds these counts over all
    // rows and compares the sum with the table's cellsBuilt minus the rows ever made.
    int reuses = 0;
    void prepareForReuse() override { ++reuses; }
};

// Rows of a table: counts per section, a height per row, and one of the ways a data source
// builds its rows. Records what the table asked.
class Rows : public TableViewDataSource, public TableViewDelegate
{
public:
    // Dequeue takes a row from the table's queue of registered "row" cells. Fresh makes a plain
    // TableViewCell that does not go through the registered factory, so it never raises made.
    // Nothing returns null, and the table is left with no row for that path.
    enum class Build { Dequeue, Fresh, Nothing };

    // The row count of each section. The list size is the section count, so the default is one
    // section of 20 rows.
    QList<int> counts{20};
    // The height given for each row, and also the frame height makeRow gives a built row. When
    // heights are measured by building, the measured value is this same number.
    std::function<double(const IndexPath &)> height = [](const IndexPath &) { return 44.0; };
    Build build = Build::Dequeue;
    // Heights measured by building the row and reading its frame back.
    bool measureByBuilding = false;
    // When set, this runs at each row request before the row is built. It may change counts or
    // reload the table from inside the request.
    std::function<void(TableView *, const IndexPath &)> onCellAsked;

    // Paths in the order the table asked for them. heightsAsked shows which rows had their heights
    // fetched at a load. cellsAsked shows which rows were built. selected lists the rows reported
    // as selected.
    QStringList heightsAsked;
    QStringList cellsAsked;
    QStringList selected;
    // Incremented only by the factory registered in attach, so it counts the distinct "row" cells
    // the table made for its queue.
    int made = 0;

    // Registers the factory before setting the data source. Without that order,
    // dequeueReusableCellWithIdentifier("row") would have no class to make a row from at the first
    // load.
    void attach(TableView *table)
    {
        table->registerCellClass("row", [this](const QString &identifier) {
            ++made;
            return new CountingCell(identifier);
        });
        table->setDataSource(this);
        table->setTableDelegate(this);
    }

    int numberOfSectionsInTableView(TableView *) override { return int(counts.size()); }
    // QList::value gives 0 for a section outside counts. A table that asks about section 0 after
    // counts was emptied therefore sees no rows rather than reading past the list.
    int tableViewNumberOfRowsInSection(TableView *, int section) override { return counts.value(section); }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override
    {
        cellsAsked.append(path(indexPath));
        if (onCellAsked)
            onCellAsked(table, indexPath);
        return makeRow(table, indexPath);
    }
    // When measuring by building, the row comes from the same makeRow the table's row requests
    // use. In Dequeue mode the row taken from the queue is kept for the table to manage. In Fresh
    // mode the measured row is deleted here, so only the table's own rows stay alive.
    double tableViewHeightForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override
    {
        heightsAsked.append(path(indexPath));
        if (!measureByBuilding)
            return height(indexPath);
        TableViewCell *row = makeRow(table, indexPath);
        const double measured = frameOf(row).height();
        if (build == Build::Fresh)
            delete row; // made only to be measured
        return measured;
    }
    void tableViewDidSelectRowAtIndexPath(TableView *, const IndexPath &indexPath) override
    {
        selected.append(path(indexPath));
    }

private:
    // Every row built here gets a 320-wide frame at the origin with the height from height(). A
    // null row from Build::Nothing is returned as is, with no frame set.
    TableViewCell *makeRow(TableView *table, const IndexPath &indexPath)
    {
        TableViewCell *row = nullptr;
        if (build == Build::Dequeue)
            row = table->dequeueReusableCellWithIdentifier("row");
        else if (build == Build::Fresh)
            row = new TableViewCell("fresh");
        if (row)
            setFrame(row, QRectF(0, 0, 320, height(indexPath)));
        return row;
    }
};

// Items of a collection view, made from the registered cell class.
class Items : public CollectionViewDataSource, public CollectionViewDelegate
{
public:
    // Each collection view here has a single section. This is the item count returned for it.
    int count = 12;
    int made = 0;
    QStringList selected;

    void attach(CollectionView *view)
    {
        // The factory counts each cell it makes. This lets the tests check that a horizontal bar
        // of 40 items never holds more cells than can be partly visible at once.
        view->registerCellClass("item", [this](const QRectF &frame) {
            ++made;
            return new CollectionViewCell(frame);
        });
        view->setDataSource(this);
        view->setCollectionDelegate(this);
    }

    // Runs after the count has been read, so a hook that changes count and reloads still has the
    // old value returned for this request. reloadFromInsideACountRequestWaitsForThePass relies on
    // that.
    std::function<void(CollectionView *)> onCountAsked;

    int collectionViewNumberOfItemsInSection(CollectionView *view, int) override
    {
        const int given = count;
        if (onCountAsked)
            onCountAsked(view);
        return given;
    }
    CollectionViewCell *collectionViewCellForItemAtIndexPath(CollectionView *view, const IndexPath &indexPath) override
    {
        // Every item comes from the view's queue under the "item" identifier registered in attach.
        // flowLayoutPlacesItemsInOneLine checks each shown cell's reuseIdentifier against it.
        return view->dequeueReusableCellWithReuseIdentifier("item", indexPath);
    }
    void collectionViewDidSelectItemAtIndexPath(CollectionView *, const IndexPath &indexPath) override
    {
        selected.append(path(indexPath));
    }
};

// Comes to rest with the item nearest the middle exactly in the middle; ties keep the
// earlier item. Its items are a quarter of the view wide, so they follow a resize.
class CentringLayout : public CollectionViewFlowLayout
{
public:
    // Records each proposed resting offset and release velocity the view passes in.
    // releasedDragRestsWhereTheLayoutSays checks that exactly one proposal arrives per released
    // drag, and checks its value.
    QList<QPointF> proposals;
    QList<QPointF> velocities;

    // A horizontal single line with no gaps and no insets. With item width set to a quarter of the
    // view, the items are centred at 25 + 50 k in a 200-wide view.
    CentringLayout()
    {
        setScrollDirection(ScrollDirection::Horizontal);
        setMinimumLineSpacing(0);
        setSectionInset(QMarginsF());
    }
    QSizeF collectionViewContentSize() const override
    {
        // Resizes the items before the base class computes the content size, so any size query
        // picks up the view's current width. In layoutFollowsAResize, going from 200 to 320 wide
        // changes the content from 400 to 640 for 8 items.
        const_cast<CentringLayout *>(this)->followWidth();
        return CollectionViewFlowLayout::collectionViewContentSize();
    }
    // Looks at the items inside one view width starting at the proposed offset and shifts by the
    // smallest signed distance from an item's centre to the view's middle. Example: a proposal of
    // 110 in a 200-wide view puts the middle at 210. The centres 175 and 225 give -35 and +15, so
    // the result is 125.
    QPointF targetContentOffsetForProposedContentOffset(const QPointF &proposed, const QPointF &velocity) override
    {
        proposals.append(proposed);
        velocities.append(velocity);
        const double width = collectionView()->width();
        const double middle = proposed.x() + width / 2;
        double adjustment = std::numeric_limits<double>::max();
        for (const CollectionViewLayoutAttributes &item :
             layoutAttributesForElementsInRect(QRectF(proposed.x(), 0, width, collectionView()->height()))) {
            const double d = item.center().x() - middle;
            // The comparison is strict, so when two items are equally far the one found first
            // keeps the adjustment. For a proposal of 100 the middle is 200, and the centres 175
            // and 225 tie at 25. The earlier item wins, and the result is 75.
            if (std::abs(d) < std::abs(adjustment))
                adjustment = d;
        }
        return QPointF(proposed.x() + adjustment, proposed.y());
    }
    // Returning true for every bounds change makes a resize go through the layout again. That
    // calls collectionViewContentSize, and with it followWidth.
    bool shouldInvalidateLayoutForBoundsChange(const QRectF &) override { return true; }

private:
    void followWidth()
    {
        // With no view attached yet, the item size is left as it is.
        if (collectionView())
            setItemSize(QSizeF(collectionView()->width() / 4.0, collectionView()->height()));
    }
};

// A scroll view's delegate that moves the resting point of a released drag.

// Counts the ticks of Qt's animation timer, which runs only while something is animated.
class AnimationTicks : public QObject
{
public:
    // Installed on the application object, the filter sees events sent to every object in the
    // process. The destructor removes it, so a finished count stops watching.
    AnimationTicks() { QCoreApplication::instance()->installEventFilter(this); }
    ~AnimationTicks() override { QCoreApplication::instance()->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Counts only timer events delivered to a QAnimationDriver. Other timers the test or the
        // views run do not add to the count.
        if (event->type() == QEvent::Timer && watched->inherits("QAnimationDriver"))
            ++count;
        // Returning false passes every event on. The filter observes and never blocks.
        return false;
    }
};

// Runs a block each time a move started by code arrives.
class OnArrival : public ScrollViewDelegate
{
public:
    std::function<void(ScrollView *)> block;
    void scrollViewDidEndScrollingAnimation(ScrollView *view) override
    {
        // The block runs on every arrival of a move started by code. It is up to the block, as in
        // theAnimationTimerRestsWithTheContent, to act only once.
        if (block)
            block(view);
    }
};

// Reports and optionally replaces the resting point of a released drag, and journals the order of
// the three drag-end callbacks.
class TargetMover : public ScrollViewDelegate
{
public:
    // proposed is the target the view offered before any change. moveTo is the replacement; a null
    // point, (0, 0), means the target is left as proposed, so this helper can never move the
    // target to the origin.
    QPointF proposed;
    QPointF moveTo;
    QStringList calls;
    void scrollViewWillEndDragging(ScrollView *, const QPointF &, QPointF *target) override
    {
        calls.append("willEndDragging");
        proposed = *target;
        if (!moveTo.isNull())
            *target = moveTo;
    }
    void scrollViewDidEndDragging(ScrollView *, bool decelerate) override
    {
        // The flag is written as 0 or 1. The expected journals show that a replaced target, not
        // only a flick's speed, gets reported as decelerating.
        calls.append(QString("didEndDragging:%1").arg(int(decelerate)));
    }
    void scrollViewDidEndDecelerating(ScrollView *) override { calls.append("didEndDecelerating"); }
};

} // namespace

class TestLists : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    // The 375 x 667 window every test view is a child of. Destroying it in cleanup also destroys
    // any views a test made without keeping them.
    std::unique_ptr<QWidget> m_window;

    // A 320 x 440 table at the top of the window, rows attached and shown.
    TableView *showTable(Rows &rows)
    {
        // The table is parented to the window and shown. Showing is what makes it load, as
        // tableBuiltBeforeItsRowsAreSetLoadsWhenShown checks: no heights are asked before show().
        auto *table = new TableView(QRectF(0, 0, 320, 440), m_window.get());
        rows.attach(table);
        table->show();
        return table;
    }

    // Whether the view's content is being moved by an animation.
    static bool scrolling(ScrollView *view)
    {
        // Only direct children are searched, so animations owned deeper down, such as in a cell,
        // do not count as the view's content moving.
        const auto animations = view->findChildren<QAbstractAnimation *>(Qt::FindDirectChildrenOnly);
        return std::any_of(animations.begin(), animations.end(), [](const QAbstractAnimation *animation) {
            return animation->state() == QAbstractAnimation::Running;
        });
    }

    // A finger pulling the content by `finger` points and lifting without speed. Past an
    // edge the content follows a third of the finger's way.
    static void pull(ScrollView *view, double finger)
    {
        // A negative y pull moves the content down, past the top edge. pull(table, 240) therefore
        // drags the rows 240 finger points downward.
        view->beginDrag();
        view->dragBy(QPointF(0, -finger));
        view->endDrag(QPointF());
    }

    // Test mouse events are sent to the window, so a point in a child view's coordinates has to be
    // mapped to the window before pressing there.
    QPoint inWindow(QWidget *view, QPoint local) const { return view->mapTo(m_window.get(), local); }

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        // Scales MainQueue's timed moves down to a hundredth.
        // refreshingEndedBeforeItsMoveArrivesLeavesTheListAtRest sets the scale back to 1 so its
        // moves last long enough to show a frame.
        MainQueue::setTimeScale(0.01);
        m_window = std::make_unique<QWidget>();
        m_window->resize(375, 667);
        m_window->show();
        // Mouse events sent through the window only reach widgets once the window is exposed. A
        // test pressing too early would hit nothing.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        // The window and its views go first, so they are destroyed while the TestEnvironment they
        // were built under still exists.
        m_window.reset();
        m_env.reset();
    }

    // ---- table rows ----

    void rowsAreBuiltOnlyForTheVisiblePart_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<QStringList>("visible");
        // 440-high table with 44-high rows: ten rows fill it exactly. At 22 the view spans 22 to
        // 462, so row 10 (440 to 484) shows in part and eleven rows are visible. At -30 the view
        // spans -30 to 410, which still ends inside row 9.
        QTest::newRow("top") << 0.0 << rowRange(0, 9);
        QTest::newRow("half a row down") << 22.0 << rowRange(0, 10);
        QTest::newRow("one screen down") << 440.0 << rowRange(10, 19);
        QTest::newRow("the end") << 3960.0 << rowRange(90, 99);
        QTest::newRow("pulled past the top") << -30.0 << rowRange(0, 9);
    }

    void rowsAreBuiltOnlyForTheVisiblePart()
    {
        QFETCH(double, offset);
        QFETCH(QStringList, visible);
        Rows rows;
        rows.counts = {100};
        TableView *table = showTable(rows);
        // 100 rows of 44 give 4400. Only the ten rows of the first screen are built at load, so
        // made is 10.
        QCOMPARE(table->contentSize(), QSizeF(320, 4400));
        QCOMPARE(rows.made, 10);

        table->setContentOffset(QPointF(0, offset));
        QCOMPARE(paths(table->visibleCells(), table), visible);
        for (TableViewCell *cell : table->visibleCells()) {
            const int row = table->indexPathForCell(cell).row;
            QVERIFY(cell->isVisible());
            QCOMPARE(cell->geometry(), QRect(0, 44 * row, 320, 44));
            QCOMPARE(table->cellForRowAtIndexPath({0, row}), cell);
        }
        // Rows that left are hidden in the queue and come back for the rows that arrived.
        const QList<TableViewCell *> all = table->contentView()->findChildren<TableViewCell *>();
        // Cells are never destroyed here. Ten exist after the load, and an eleventh is made only
        // when eleven rows are visible together, as at an offset of 22.
        QCOMPARE(all.size(), qMax<qsizetype>(10, visible.size()));
        for (TableViewCell *cell : all)
            QCOMPARE(cell->isVisible(), table->visibleCells().contains(cell));
        QCOMPARE(rows.made, int(all.size()));
        // Builds after the load count the rows that arrived. From the top, or pulled past it, only
        // rows beyond the first ten are new: 22 gives 10 + 1. Elsewhere every visible row was
        // built after the load: 440 gives 10 + 10.
        QCOMPARE(table->cellsBuilt(), 10 + (visible.first() == "0.0" ? visible.size() - 10 : visible.size()));
    }

    void scrollingThroughReusesRows()
    {
        Rows rows;
        rows.counts = {100};
        TableView *table = showTable(rows);
        // Steps of 13 points are never a multiple of 44, so most offsets show parts of eleven
        // rows. That is why exactly eleven rows get made, and every later build comes from the
        // queue.
        for (double y = 0; y <= 3960; y += 13)
            table->setContentOffset(QPointF(0, y));
        QCOMPARE(rows.made, 11);
        int reuses = 0;
        for (auto *cell : table->contentView()->findChildren<CountingCell *>())
            reuses += cell->reuses;
        QCOMPARE(reuses, table->cellsBuilt() - rows.made);
        // The hundred heights were all asked at load. setContentOffset reads the stored row rects
        // and asks the delegate for no more heights.
        QCOMPARE(rows.heightsAsked.size(), 100); // scrolling asks no heights
        QCOMPARE(paths(table->visibleCells(), table).last(), "0.99");
    }

    void heightsAreAskedForEveryRowAtEachReload_data()
    {
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<bool>("withHeaderAndFooter");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<double>("contentHeight");
        QTest::addColumn<QRectF>("lastRow");
        // Row r of section s is 10 (r + 1) + s high.
        QTest::newRow("one section") << QList<int>{3} << false << QStringList({"0.0", "0.1", "0.2"}) << 60.0
                                     << QRectF(0, 30, 320, 30);
        // The sections hold 10 + 20 and 11 + 21, which sit between the 25 header and the 7 footer:
        // 25 + 30 + 32 + 7 = 94. Row 1.1 starts after the header, section 0 and row 1.0, at 25 +
        // 30 + 11 = 66, and is 21 high.
        QTest::newRow("two sections, header and footer")
            << QList<int>{2, 2} << true << QStringList({"0.0", "0.1", "1.0", "1.1"}) << 25 + 30 + 32 + 7.0
            << QRectF(0, 25 + 30 + 11, 320, 21);
        // An empty section adds no rows and asks no heights. Row 2.0 (12 high) follows row 0.0 (10
        // high) directly.
        QTest::newRow("empty section between") << QList<int>{1, 0, 1} << false << QStringList({"0.0", "2.0"})
                                               << 22.0 << QRectF(0, 10, 320, 12);
        // counts.last() - 1 makes the last index path row -1 here, and its rect is expected to be
        // empty. The content is only the header and footer: 25 + 7 = 32.
        QTest::newRow("no rows") << QList<int>{0} << true << QStringList() << 32.0 << QRectF();
    }

    void heightsAreAskedForEveryRowAtEachReload()
    {
        QFETCH(QList<int>, counts);
        QFETCH(bool, withHeaderAndFooter);
        QFETCH(QStringList, asked);
        QFETCH(double, contentHeight);
        QFETCH(QRectF, lastRow);
        Rows rows;
        rows.counts = counts;
        rows.height = [](const IndexPath &p) { return 10.0 * (p.row + 1) + p.section; };
        TableView *table = showTable(rows);
        if (withHeaderAndFooter) {
            table->setTableHeaderView(new View(QRectF(0, 0, 100, 25), nullptr));
            table->setTableFooterView(new View(QRectF(0, 0, 100, 7), nullptr));
        }
        QCOMPARE(rows.heightsAsked, asked);
        QCOMPARE(table->contentSize().height(), contentHeight);
        const IndexPath last{int(counts.size()) - 1, counts.last() - 1};
        QCOMPARE(table->rectForRowAtIndexPath(last), lastRow);
        if (withHeaderAndFooter) {
            QCOMPARE(table->tableHeaderView()->geometry(), QRect(0, 0, 320, 25));
            // The footer sits at the bottom of the content: 94 - 7 = 87 in the two-section case.
            QCOMPARE(table->tableFooterView()->geometry().top(), int(contentHeight) - 7);
        }
        for (TableViewCell *cell : table->visibleCells())
            QCOMPARE(QRectF(cell->geometry()), table->rectForRowAtIndexPath(table->indexPathForCell(cell)));

        rows.heightsAsked.clear();
        table->reloadData();
        // A reload asks every row's height again, in the same order, even though nothing changed.
        QCOMPARE(rows.heightsAsked, asked);
    }

    void heightMeasuredByBuildingTheRow_data()
    {
        QTest::addColumn<Rows::Build>("build");
        QTest::newRow("rows from the queue") << Rows::Build::Dequeue;
        QTest::newRow("rows made afresh") << Rows::Build::Fresh;
    }

    void heightMeasuredByBuildingTheRow()
    {
        // The page measures a row by building it: the rows taken only to be measured go back
        // to the queue, and the table still builds its rows from the few that exist.
        QFETCH(Rows::Build, build);
        Rows rows;
        rows.counts = {60};
        rows.build = build;
        rows.measureByBuilding = true;
        // Pairs of 40 + 80 give 120 per two rows, so 60 rows make 3600 of content, and row 3
        // starts at 40 + 80 + 40 = 160. At 1200, ten pairs lie above, so the view spans rows 20 to
        // 27.
        rows.height = [](const IndexPath &p) { return p.row % 2 ? 80.0 : 40.0; };
        TableView *table = showTable(rows);
        QCOMPARE(table->contentSize().height(), 30 * 120.0);
        QCOMPARE(table->rectForRowAtIndexPath({0, 3}), QRectF(0, 160, 320, 80));
        QCOMPARE(paths(table->visibleCells(), table), rowRange(0, 7));
        table->setContentOffset(QPointF(0, 1200));
        QCOMPARE(paths(table->visibleCells(), table), rowRange(20, 27));
        // Rows deleted with a deferred delete are only gone once these posted events run. Counting
        // before this call could still find them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const int rowsAlive = int(table->contentView()->findChildren<TableViewCell *>().size());
        if (build == Rows::Build::Dequeue) {
            // Every height is measured by taking a row from the queue, yet the rows must go back
            // for reuse. At most nine distinct rows may ever exist, against the eight visible.
            QVERIFY2(rows.made <= 9, qPrintable(QString::number(rows.made)));
            QCOMPARE(rowsAlive, rows.made);
        } else {
            // Measured fresh rows are deleted in Rows itself. Fresh rows that scrolled away are
            // expected to be deleted by the table, so exactly the eight visible ones remain.
            QCOMPARE(rowsAlive, 8); // the rows that left were deleted
        }
    }

    // ---- table data that goes away or changes ----

    void dataSourceGoneLeavesAnEmptyTable()
    {
        auto rows = std::make_unique<Rows>();
        TableView *table = showTable(*rows);
        QCOMPARE(table->visibleCells().size(), 10);
        // The data source object is destroyed while the table is still shown. Every call below
        // then runs with no rows behind it, and the test expects an empty table.
        rows.reset();
        table->setContentOffset(QPointF(0, 100)); // no rows asked of nobody
        table->reloadData();
        QCOMPARE(table->visibleCells().size(), 0);
        QCOMPARE(table->numberOfRowsInSection(0), 0);
        QCOMPARE(table->contentSize().height(), 0.0);
        // Selecting a row of a table with no data source must simply return. There is no delegate
        // left to report to.
        table->selectRowAtIndexPath({0, 0});
    }

    void rowCountsShrinkingBetweenReloads()
    {
        Rows rows;
        rows.counts = {50};
        TableView *table = showTable(rows);
        table->setContentOffset(QPointF(0, 1000));
        // At 1000 the view spans 1000 to 1440, which includes row 25 (1100 to 1144). The QPointer
        // shows whether that row object outlives the reload.
        QPointer<TableViewCell> shown = table->cellForRowAtIndexPath({0, 25});
        QVERIFY(shown);

        rows.counts = {3};
        table->reloadData();
        // Three rows are only 132 high, less than the 440 view, so the only offset inside the
        // content is 0.
        QCOMPARE(table->contentOffset(), QPointF(0, 0)); // back inside the shorter content
        QCOMPARE(paths(table->visibleCells(), table), rowRange(0, 2));
        QVERIFY(!table->cellForRowAtIndexPath({0, 25}));
        QCOMPARE(table->rectForRowAtIndexPath({0, 25}), QRectF());
        // A null cell gives the index path (-1, -1).
        QCOMPARE(table->indexPathForCell(nullptr), (IndexPath{-1, -1}));
        table->selectRowAtIndexPath({0, 25});
        QVERIFY(rows.selected.isEmpty());
        // The row that showed 25 is either reused for a row still there, or hidden.
        QVERIFY(shown);
        // The same object may now show a different row. It only has to be either hidden or showing
        // one of the three rows left.
        QVERIFY(!shown->isVisible() || table->indexPathForCell(shown).row < 3);
        for (TableViewCell *cell : table->contentView()->findChildren<TableViewCell *>())
            QCOMPARE(cell->isVisible(), table->visibleCells().contains(cell));

        rows.counts = {};
        table->reloadData();
        QVERIFY(table->visibleCells().isEmpty());
    }

    void rowsTheDataSourceDoesNotGive()
    {
        Rows rows;
        rows.build = Rows::Build::Nothing;
        TableView *table = showTable(rows);
        QCOMPARE(table->contentSize().height(), 20 * 44.0);
        QVERIFY(table->visibleCells().isEmpty());
        QCOMPARE(table->cellsBuilt(), 0);
        table->setContentOffset(QPointF(0, 300));
        QVERIFY(table->visibleCells().isEmpty());
    }

    void freshRowsAreDeletedWhenTheyLeave()
    {
        Rows rows;
        rows.build = Rows::Build::Fresh;
        TableView *table = showTable(rows);
        QPointer<TableViewCell> first = table->cellForRowAtIndexPath({0, 0});
        QVERIFY(first);
        QCOMPARE(first->parentWidget(), table->contentView());
        // At 100 the view spans 100 to 540: rows 2 (88 to 132) through 12 (528 to 572). Row 0 has
        // left.
        table->setContentOffset(QPointF(0, 100));
        // QTRY_VERIFY spins the event loop while it waits, so a deletion deferred to the loop also
        // satisfies it.
        QTRY_VERIFY(!first);
        QCOMPARE(paths(table->visibleCells(), table), rowRange(2, 12));
    }

    void reloadFromInsideARowRequestWaitsForTheLayout()
    {
        Rows rows;
        rows.counts = {20};
        bool reloaded = false;
        // The first row request cuts the data to two rows and reloads from inside the request. The
        // guard stops the reload from repeating on the requests that follow.
        rows.onCellAsked = [&](TableView *table, const IndexPath &) {
            if (!reloaded) {
                reloaded = true;
                rows.counts = {2};
                table->reloadData();
            }
        };
        TableView *table = showTable(rows);
        QCOMPARE(table->numberOfRowsInSection(0), 2);
        QCOMPARE(paths(table->visibleCells(), table), rowRange(0, 1));
        // After the first request nothing was asked of the rows that no longer exist.
        QCOMPARE(rows.cellsAsked, QStringList({"0.0", "0.0", "0.1"}));
    }

    void tableBuiltBeforeItsRowsAreSetLoadsWhenShown()
    {
        Rows rows;
        auto *table = new TableView(QRectF(0, 0, 320, 200), m_window.get());
        QCOMPARE(table->geometry(), QRect(0, 0, 320, 200));
        rows.attach(table);
        QVERIFY(rows.heightsAsked.isEmpty());
        table->show();
        // The default data has 20 rows of 44. All 20 heights are asked at show, and a 200-high
        // table shows rows 0 to 4: row 4 spans 176 to 220.
        QCOMPARE(rows.heightsAsked.size(), 20);
        QCOMPARE(table->visibleCells().size(), 5);
    }

    // ---- selecting ----

    void tapSelectsARowButADragDoesNot_data()
    {
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<QPoint>("fingerMove");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<bool>("scrolled");
        // Rows are 44 high, so a press at 100 lands in row 2 (88 to 132).
        QTest::newRow("tap") << QPoint(100, 100) << QPoint(0, 0) << QStringList({"0.2"}) << false;
        // A slip of 4 and -5 points is a small enough move that the press still counts as a tap.
        QTest::newRow("a slip under the slop is still a tap") << QPoint(100, 100) << QPoint(4, -5)
                                                               << QStringList({"0.2"}) << false;
        QTest::newRow("drag") << QPoint(100, 300) << QPoint(0, -120) << QStringList() << true;
        QTest::newRow("drag that carries the row out of sight") << QPoint(100, 30) << QPoint(0, -300)
                                                                << QStringList() << true;
        // After reloading with nine rows they end at 396. The 1000-high footer fills the space
        // below, so a tap at 420 lands on the footer and selects nothing.
        QTest::newRow("tap below the last row") << QPoint(100, 420) << QPoint(0, 0) << QStringList() << false;
    }

    void tapSelectsARowButADragDoesNot()
    {
        QFETCH(QPoint, press);
        QFETCH(QPoint, fingerMove);
        QFETCH(QStringList, selected);
        QFETCH(bool, scrolled);
        Rows rows;
        rows.counts = {20};
        TableView *table = showTable(rows);
        // Without this footer, nine rows in a 440-high table could not scroll at all. The drag
        // rows would then have no offset above 0 to show.
        table->setTableFooterView(new View(QRectF(0, 0, 320, 1000), nullptr)); // room below the rows
        rows.counts = {9};
        table->reloadData();
        QWidget *w = m_window.get();
        const QPoint at = inWindow(table, press);
        QTest::mousePress(w, Qt::LeftButton, {}, at);
        // The finger reaches its end point in four equal moves: fingerMove * i / 4 for i from 1 to
        // 4.
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(w, at + fingerMove * i / 4);
        QTest::mouseRelease(w, Qt::LeftButton, {}, at + fingerMove);
        QCOMPARE(rows.selected, selected);
        QVERIFY(!table->isDragging());
        QCOMPARE(table->contentOffset().y() > 0, scrolled);
        QTRY_VERIFY(!table->isDecelerating());
        // After the gesture, every cell under the content view is visible exactly when the table
        // lists it as visible. Rows waiting in the queue stay hidden.
        for (TableViewCell *cell : table->contentView()->findChildren<TableViewCell *>())
            QCOMPARE(cell->isVisible(), table->visibleCells().contains(cell));
    }

    // The row under a resting finger may go away before the finger moves: the list scrolled
    // or reloaded by code. The finger still drags the list, and lifting it ends the drag.
    void aPressOutlivesTheRowUnderIt_data()
    {
        QTest::addColumn<bool>("reload"); // otherwise scrolled away
        QTest::newRow("row scrolled away by code") << false;
        QTest::newRow("rows reloaded under the finger") << true;
    }

    void aPressOutlivesTheRowUnderIt()
    {
        QFETCH(bool, reload);
        Rows rows;
        rows.counts = {40};
        TableView *table = showTable(rows);
        QWidget *w = m_window.get();
        const QPoint at = inWindow(table, QPoint(100, 100));
        QTest::mousePress(w, Qt::LeftButton, {}, at);
        if (reload)
            table->reloadData();
        else
            table->setContentOffset(QPointF(0, 300));
        // The offset is read after the reload or the scroll, so the check below measures only the
        // finger's 100 points. Four moves of 25 inside the content move the content one for one.
        const double before = table->contentOffset().y();
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(w, at + QPoint(0, -25 * i));
        QCOMPARE(table->contentOffset().y(), before + 100);
        QVERIFY(table->isDragging());
        QTest::mouseRelease(w, Qt::LeftButton, {}, at + QPoint(0, -100));
        QVERIFY(!table->isDragging());
        QVERIFY(rows.selected.isEmpty());
        QTRY_VERIFY(!table->isDecelerating());
        // Nothing of the gesture stays behind: the next tap is the row's.
        const int row = int((table->contentOffset().y() + 100) / 44);
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
        QCOMPARE(rows.selected, QStringList({QString("0.%1").arg(row)}));
    }

    void aButtonInARowKeepsItsTap()
    {
        Rows rows;
        TableView *table = showTable(rows);
        // The button is a child of row 1, which spans 44 to 88, at x 200 to 300. A click at the
        // button's (50, 18) therefore lies inside row 1 as well.
        auto *button = new Button(table->cellForRowAtIndexPath({0, 1}));
        button->setGeometry(200, 4, 100, 36);
        button->show();
        int taps = 0;
        button->addAction(Button::Event::TouchUpInside, [&](Button *) { ++taps; });
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, inWindow(button, QPoint(50, 18)));
        QCOMPARE(taps, 1);
        QVERIFY(rows.selected.isEmpty());
        // Table point (50, 66) is in row 1 but left of the button, so this tap goes to the table.
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, inWindow(table, QPoint(50, 66)));
        QCOMPARE(rows.selected, QStringList({"0.1"}));
    }

    void separatorLinesOnlyBetweenRowsOfASingleLineTable_data()
    {
        QTest::addColumn<TableView::SeparatorStyle>("style");
        QTest::addColumn<bool>("lines");
        QTest::newRow("single line") << TableView::SeparatorStyle::SingleLine << true;
        QTest::newRow("none") << TableView::SeparatorStyle::None << false;
    }

    void separatorLinesOnlyBetweenRowsOfASingleLineTable()
    {
        QFETCH(TableView::SeparatorStyle, style);
        QFETCH(bool, lines);
        Rows rows;
        rows.counts = {3};
        TableView *table = showTable(rows);
        table->setSeparatorStyle(style);
        const QImage image = table->grab().toImage();
        const auto isLine = [&](int y) { return image.pixelColor(100, y) != QColor(Qt::white); };
        // With 44-high rows, y 43 and 87 are the last pixel rows of rows 0 and 1, where a
        // separator would be drawn. y 131 is the bottom of row 2, the last row, and y 20 is inside
        // a row.
        QCOMPARE(isLine(43), lines);
        QCOMPARE(isLine(87), lines);
        QVERIFY(!isLine(131)); // none under the last row
        QVERIFY(!isLine(20));
    }

    // ---- pull-down and pull-up ----

    void pullDownRefreshesPastItsHeight_data()
    {
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<double>("finger");
        QTest::addColumn<bool>("refreshes");
        // Past an edge the content follows a third of the finger's way, so 240 holds it at -80 and
        // 150 at -50. Only the first is expected to pass the header's height.
        QTest::newRow("past the header") << 20 << 240.0 << true;
        QTest::newRow("short of it") << 20 << 150.0 << false;
        QTest::newRow("empty table") << 0 << 240.0 << true;
        QTest::newRow("short table") << 3 << 240.0 << true;
    }

    void pullDownRefreshesPastItsHeight()
    {
        QFETCH(int, rowCount);
        QFETCH(double, finger);
        QFETCH(bool, refreshes);
        Rows rows;
        rows.counts = {rowCount};
        TableView *table = showTable(rows);
        int runs = 0;
        table->addHeaderWithCallback([&] { ++runs; });
        RefreshHeader *header = table->refreshHeader();
        // The text shown before any pull. The same text must come back whenever the header is idle
        // again.
        QCOMPARE(header->stateText(), "下拉可以刷新");

        table->beginDrag();
        table->dragBy(QPointF(0, -finger));
        const double held = table->contentOffset().y();
        // The threshold is strict. An offset exactly at minus the header's height does not yet arm
        // a refresh.
        QCOMPARE(held < -RefreshHeader::Height, refreshes);
        QCOMPARE(header->stateText(), refreshes ? "松开马上刷新" : "下拉可以刷新");
        // The header sits right above the first row.
        QCOMPARE(header->geometry(), QRect(0, int(std::lround(-held - RefreshHeader::Height)), 320, 60));
        table->endDrag(QPointF());

        QCOMPARE(runs, refreshes ? 1 : 0);
        QCOMPARE(table->isHeaderRefreshing(), refreshes);
        QCOMPARE(header->stateText(), refreshes ? "正在刷新..." : "下拉可以刷新");
        // While refreshing, the content rests with the header shown above the rows, at minus its
        // height. Otherwise it returns to 0.
        const double rest = refreshes ? -RefreshHeader::Height : 0;
        QTRY_COMPARE(table->contentOffset().y(), rest);
        QTRY_VERIFY(!table->isDecelerating());
        QCOMPARE(header->geometry().top(), int(-rest - RefreshHeader::Height));

        // While refreshing a second pull runs nothing more; ending brings the content home.
        pull(table, 240);
        QTRY_VERIFY(!table->isDecelerating());
        QCOMPARE(runs, 1);
        table->headerEndRefreshing();
        QVERIFY(!table->isHeaderRefreshing());
        QTRY_COMPARE(table->contentOffset().y(), 0.0);
        QCOMPARE(header->stateText(), "下拉可以刷新");
        // A zero content inset after ending shows that the inset held by the refresh has been
        // removed.
        QCOMPARE(table->contentInset(), QMarginsF());
    }

    void refreshingStartedByCodeRunsTheActionOnce()
    {
        Rows rows;
        TableView *table = showTable(rows);
        QStringList journal;
        table->addHeaderWithCallback([&] { journal.append(QString("header:%1").arg(table->isHeaderRefreshing())); });
        table->addFooterWithCallback([&] { journal.append(QString("footer:%1").arg(table->isFooterRefreshing())); });
        // The offset of 200 is moved away when the refresh begins. The header refresh is expected
        // to bring the content to minus the header's height, whatever the starting offset.
        table->setContentOffset(QPointF(0, 200));

        table->headerBeginRefreshing();
        // A second begin call while refreshing is ignored: the journal keeps one entry and
        // actionCount stays at 1.
        table->headerBeginRefreshing();
        QCOMPARE(journal, QStringList({"header:1"}));
        QCOMPARE(table->refreshHeader()->actionCount(), 1);
        QTRY_COMPARE(table->contentOffset().y(), -RefreshHeader::Height);
        table->headerEndRefreshing();
        // The second end call is also ignored. A later begin runs the action again, so actionCount
        // reaches 2.
        table->headerEndRefreshing();
        QTRY_COMPARE(table->contentOffset().y(), 0.0);
        table->headerBeginRefreshing();
        QCOMPARE(table->refreshHeader()->actionCount(), 2);
        table->headerEndRefreshing();

        journal.clear();
        table->footerBeginRefreshing();
        table->footerBeginRefreshing();
        QCOMPARE(journal, QStringList({"footer:1"}));
        QCOMPARE(table->refreshFooter()->stateText(), "正在加载...");
        // 20 rows of 44 in a 440-high table leave 880 - 440 = 440 as the last offset. The footer
        // refresh is expected to push the content one footer height past it.
        const double bottom = 20 * 44.0 - 440;
        QTRY_COMPARE(table->contentOffset().y(), bottom + RefreshFooter::Height);
        table->footerEndRefreshing();
        QTRY_COMPARE(table->contentOffset().y(), bottom);
        QCOMPARE(table->refreshFooter()->stateText(), "上拉可以加载更多");
    }

    void anActionThatEndsAtOnceLeavesTheContentHome()
    {
        // A load answered from the cache ends the refreshing inside the action itself.
        Rows rows;
        TableView *table = showTable(rows);
        // The action ends the refreshing before the pull's own move toward the header position has
        // been started. After this the content must still end up at 0.
        table->addHeaderWithCallback([&] { table->headerEndRefreshing(); });
        pull(table, 240);
        QCOMPARE(table->refreshHeader()->actionCount(), 1);
        QVERIFY(!table->isHeaderRefreshing());
        QTRY_VERIFY(!table->isDecelerating());
        QTRY_COMPARE(table->contentOffset().y(), 0.0);
    }

    void refreshingEndedBeforeItsMoveArrivesLeavesTheListAtRest_data()
    {
        QTest::addColumn<bool>("footer");
        QTest::addColumn<bool>("oneFrame"); // whether the move showed a frame before the end
        QTest::addColumn<double>("start");
        // The footer cases start at the last offset, 440, so a footer refresh starts from where a
        // pull-up would.
        const double bottom = 20 * 44.0 - 440;
        // Back in the foreground, the answers come from the cache before the first frame.
        QTest::newRow("header, same turn") << false << false << 0.0;
        QTest::newRow("header, after one frame") << false << true << 0.0;
        QTest::newRow("footer, same turn") << true << false << bottom;
        QTest::newRow("footer, after one frame") << true << true << bottom;
    }

    void refreshingEndedBeforeItsMoveArrivesLeavesTheListAtRest()
    {
        QFETCH(bool, footer);
        QFETCH(bool, oneFrame);
        QFETCH(double, start);
        MainQueue::setTimeScale(1); // moves of 300 ms: room for a frame before they arrive
        Rows rows;
        TableView *table = showTable(rows);
        table->addHeaderWithCallback([] {});
        table->addFooterWithCallback([] {});
        table->setContentOffset(QPointF(0, start));

        footer ? table->footerBeginRefreshing() : table->headerBeginRefreshing();
        if (oneFrame) {
            QElapsedTimer waited;
            waited.start();
            // Waits until the move has shown at least one frame, for at most 2000 ms. The two
            // checks after the loop make sure the content is between its start and the refresh
            // position.
            while (table->contentOffset().y() == start && waited.elapsed() < 2000)
                QTest::qWait(1);
            const double y = table->contentOffset().y();
            QVERIFY(y != start);
            QVERIFY(y != (footer ? start + RefreshFooter::Height : -RefreshHeader::Height));
        }
        footer ? table->footerEndRefreshing() : table->headerEndRefreshing();
        // Whatever move is still under way arrives first.
        QTRY_VERIFY(!scrolling(table));

        QCOMPARE(table->contentOffset().y(), start);
        QCOMPARE(table->contentInset(), QMarginsF());
        QVERIFY(!table->isHeaderRefreshing() && !table->isFooterRefreshing());
        QCOMPARE(table->refreshHeader()->stateText(), "下拉可以刷新");
        QCOMPARE(table->refreshFooter()->stateText(), "上拉可以加载更多");
        // Both controls out of sight.
        QVERIFY(table->refreshHeader()->geometry().bottom() < 0);
        QVERIFY(table->refreshFooter()->geometry().top() >= table->height());
    }

    void pullUpLoadsMorePastTheEnd_data()
    {
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<double>("finger");
        QTest::addColumn<bool>("loads");
        // A pull-up past the end also follows a third of the finger: 150 gives 50 and 120 gives 40
        // past the last offset. Only 50 is expected to arm the footer.
        QTest::newRow("past the footer") << 20 << 150.0 << true;
        QTest::newRow("short of it") << 20 << 120.0 << false;
        QTest::newRow("short list") << 3 << 150.0 << true;
        // With no rows, the footer is hidden and a 300-point pull loads nothing.
        QTest::newRow("empty list") << 0 << 300.0 << false;
    }

    void pullUpLoadsMorePastTheEnd()
    {
        QFETCH(int, rowCount);
        QFETCH(double, finger);
        QFETCH(bool, loads);
        Rows rows;
        rows.counts = {rowCount};
        TableView *table = showTable(rows);
        int runs = 0;
        table->addFooterWithCallback([&] { ++runs; });
        RefreshFooter *footer = table->refreshFooter();
        // For 20 rows the last offset is 880 - 440 = 440. For 3 rows the rows do not fill the 440
        // frame, so the last offset is 0.
        const double bottom = qMax(0.0, rowCount * 44.0 - 440);
        table->setContentOffset(QPointF(0, bottom));
        // Below the last row, or below the frame when the rows do not fill it.
        QCOMPARE(footer->geometry().top(), int(qMax(rowCount * 44.0, 440.0) - bottom));
        QCOMPARE(footer->isVisible(), rowCount > 0);

        table->beginDrag();
        table->dragBy(QPointF(0, finger));
        const bool past = table->contentOffset().y() >= bottom + RefreshFooter::Height;
        QCOMPARE(footer->stateText(), past && rowCount > 0 ? "松开马上加载更多" : "上拉可以加载更多");
        table->endDrag(QPointF());
        QCOMPARE(runs, loads ? 1 : 0);
        QCOMPARE(table->isFooterRefreshing(), loads);
        QTRY_COMPARE(table->contentOffset().y(), loads ? bottom + RefreshFooter::Height : bottom);
        QTRY_VERIFY(!table->isDecelerating());

        // The next page arrives: ending and reloading shows the new rows below.
        rows.counts = {rowCount + 10};
        table->footerEndRefreshing();
        table->reloadData();
        QTRY_VERIFY(!table->isDecelerating());
        QVERIFY(!footer->isVisible() || footer->geometry().top() >= 440);
        QCOMPARE(table->contentSize().height(), (rowCount + 10) * 44.0);
    }

    // ---- scroll view resting point ----

    // A move started as another one arrives and replaced before Qt took it on must not leave
    // the animation timer ticking once everything is at rest: an idle window then wakes the
    // machine sixty times a second for nothing.
    void theAnimationTimerRestsWithTheContent_data()
    {
        QTest::addColumn<bool>("stoppedByTheNextCall");
        QTest::newRow("replaced at once") << false;
        QTest::newRow("replaced by the next queued call") << true;
    }

    void theAnimationTimerRestsWithTheContent()
    {
        QFETCH(bool, stoppedByTheNextCall);
        MainQueue::setTimeScale(0.1);
        auto *view = new ScrollView(m_window.get());
        view->setGeometry(0, 0, 300, 400);
        view->setContentSize(QSizeF(300, 2000));
        view->show();
        OnArrival arrival;
        bool arrived = false;
        // The first animated move, to 100, arriving starts the sequence: an animated move to 600
        // that is replaced at once, or by a posted call, with a plain move to 300. The flag keeps
        // later arrivals from restarting it.
        arrival.block = [&](ScrollView *scrolled) {
            if (arrived)
                return;
            if (stoppedByTheNextCall)
                MainQueue::post([scrolled] { scrolled->setContentOffset(QPointF(0, 300)); }, scrolled);
            scrolled->setContentOffset(QPointF(0, 600), true);
            if (!stoppedByTheNextCall)
                scrolled->setContentOffset(QPointF(0, 300));
            arrived = true;
        };
        view->setDelegate(&arrival);
        view->setContentOffset(QPointF(0, 100), true);
        QTRY_VERIFY(arrived);
        // Gives the window time to settle before checking. The content must rest at 300 and no
        // animation child may be running.
        QTest::qWait(100);
        QCOMPARE(view->contentOffset(), QPointF(0, 300));
        QVERIFY(!scrolling(view));
        // Created only after everything is at rest, so the count shows only ticks of an animation
        // timer left running while idle.
        AnimationTicks ticks;
        QTest::qWait(300);
        QCOMPARE(ticks.count, 0);
    }

    void theDelegateMayMoveTheRestingPoint_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<QPointF>("moveTo");
        QTest::addColumn<QPointF>("proposed");
        QTest::addColumn<QPointF>("rest");
        QTest::addColumn<QStringList>("calls");
        // Content 1000 high in a 400-high view, so offsets go from 0 to 600. A drag of 100
        // proposes 100 when lifted without speed.
        QTest::newRow("lifted at rest stays")
            << 0.0 << QPointF() << QPointF(0, 100) << QPointF(0, 100)
            << QStringList({"willEndDragging", "didEndDragging:0"});
        // 800 points a second add a quarter second of travel: 100 + 200 = 300.
        QTest::newRow("flick decelerates")
            << 800.0 << QPointF() << QPointF(0, 300) << QPointF(0, 300)
            << QStringList({"willEndDragging", "didEndDragging:1", "didEndDecelerating"});
        // Replacing the target starts a move even though the finger had no speed, so
        // didEndDragging reports 1 and deceleration ends with a callback.
        QTest::newRow("moved by the delegate")
            << 0.0 << QPointF(0, 150) << QPointF(0, 100) << QPointF(0, 150)
            << QStringList({"willEndDragging", "didEndDragging:1", "didEndDecelerating"});
        // The delegate's 5000 is past the 600 that is the last offset, and the content is expected
        // to come to rest at 600.
        QTest::newRow("moved past the end comes back inside")
            << 0.0 << QPointF(0, 5000) << QPointF(0, 100) << QPointF(0, 600)
            << QStringList({"willEndDragging", "didEndDragging:1", "didEndDecelerating"});
    }

    void theDelegateMayMoveTheRestingPoint()
    {
        QFETCH(double, speed);
        QFETCH(QPointF, moveTo);
        QFETCH(QPointF, proposed);
        QFETCH(QPointF, rest);
        QFETCH(QStringList, calls);
        auto *view = new ScrollView(m_window.get());
        view->setGeometry(0, 0, 300, 400);
        view->setContentSize(QSizeF(300, 1000));
        view->show();
        TargetMover mover;
        mover.moveTo = moveTo;
        view->setDelegate(&mover);
        view->beginDrag();
        view->dragBy(QPointF(0, 100));
        view->endDrag(QPointF(0, speed));
        QCOMPARE(mover.proposed, proposed);
        QTRY_VERIFY(!view->isDecelerating());
        QCOMPARE(view->contentOffset(), rest);
        QCOMPARE(mover.calls, calls);
    }

    // A flick throws the content as fast as the finger went over the last stretch of the drag,
    // not as fast as its last two moves, which a busy machine may hand on at the same moment.
    void aFlickGoesAsFastAsTheFinger_data()
    {
        QTest::addColumn<bool>("bunched");
        QTest::newRow("moves as they came") << false;
        QTest::newRow("last moves arriving together") << true;
    }
    void aFlickGoesAsFastAsTheFinger()
    {
        QFETCH(bool, bunched);
        auto *view = new ScrollView(m_window.get());
        view->setGeometry(0, 0, 300, 600);
        view->setContentSize(QSizeF(300, 100000));
        view->show();
        TargetMover mover;
        view->setDelegate(&mover);
        QWindow *window = m_window->windowHandle();
        QVERIFY(window);
        // Ten points every 20 ms: 500 points a second.
        QPoint finger(150, 500);
        QTest::mousePress(window, Qt::LeftButton, {}, finger);
        QElapsedTimer clock;
        clock.start();
        for (int i = 1; i <= 10; ++i) {
            // In the bunched case moves 9 and 10 are sent back to back with no wait and no delay.
            // A speed worked out from the last two moves alone would then be far too high.
            const bool together = bunched && i >= 9;
            // Waits until i × 20 ms after the press rather than a fixed 20 ms, so time already
            // spent handling events does not stretch the finger's pace.
            if (!together)
                QTest::qWait(int(qMax<qint64>(0, i * 20 - clock.elapsed())));
            finger.ry() -= 10;
            QTest::mouseMove(window, finger, together ? 0 : 20);
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, finger);
        QCOMPARE(mover.calls.value(0), QStringLiteral("willEndDragging"));
        // What the throw adds to the 100 points dragged: a quarter of a second of the finger's
        // speed, about 500 points a second here (whatever the machine's pace, well under what a
        // throw of thousands of points a second adds).
        const double thrown = mover.proposed.y() - 100;
        const double evenThrow = 500 * 0.25;
        // A quarter second at 500 points a second is 125. Up to three times that is allowed for a
        // slow machine's pace, so the bound is 375.
        QVERIFY2(thrown > 0 && thrown < 3 * evenThrow, qPrintable(QString::number(thrown)));
        // The mover is a local object. Clearing the delegate means the view holds no pointer to it
        // after this test function returns.
        view->setDelegate(nullptr);
    }

    // ---- collection view ----

    void flowLayoutPlacesItemsInOneLine_data()
    {
        QTest::addColumn<CollectionViewFlowLayout::ScrollDirection>("direction");
        QTest::addColumn<int>("count");
        QTest::addColumn<QRectF>("thirdItem");
        QTest::addColumn<QSizeF>("contentSize");
        QTest::addColumn<QStringList>("visible");
        using D = CollectionViewFlowLayout::ScrollDirection;
        // Items 60 x 40, 10 apart, insets left 5, top 3, right 7, bottom 9; the view is 200 x 100.
        QTest::newRow("horizontal") << D::Horizontal << 10 << QRectF(145, 3, 60, 40) << QSizeF(5 + 600 + 90 + 7, 100)
                                    << QStringList({"0.0", "0.1", "0.2"});
        // Third item y = top inset + 2 × (40 + 10) = 103. Height = 3 + 400 + 90 + 9 = 502. In 100
        // points, items at 3 and 53 show; the third starts at 103.
        QTest::newRow("vertical") << D::Vertical << 10 << QRectF(5, 103, 60, 40) << QSizeF(200, 3 + 400 + 90 + 9)
                                  << QStringList({"0.0", "0.1"});
        // One item gives 5 + 60 + 7 = 72 of width. The frame asked for item 2 is still placed as
        // if it existed.
        QTest::newRow("one item") << D::Horizontal << 1 << QRectF(145, 3, 60, 40) << QSizeF(72, 100)
                                  << QStringList({"0.0"});
        // With no items, only the insets remain: 3 + 9 = 12 high.
        QTest::newRow("no items") << D::Vertical << 0 << QRectF(5, 103, 60, 40) << QSizeF(200, 12) << QStringList();
    }

    void flowLayoutPlacesItemsInOneLine()
    {
        QFETCH(CollectionViewFlowLayout::ScrollDirection, direction);
        QFETCH(int, count);
        QFETCH(QRectF, thirdItem);
        QFETCH(QSizeF, contentSize);
        QFETCH(QStringList, visible);
        auto *layout = new CollectionViewFlowLayout;
        layout->setScrollDirection(direction);
        layout->setItemSize(QSizeF(60, 40));
        layout->setMinimumLineSpacing(10);
        layout->setSectionInset(QMarginsF(5, 3, 7, 9));
        auto *view = new CollectionView(QRectF(0, 0, 200, 100), layout, m_window.get());
        Items items;
        items.count = count;
        items.attach(view);
        view->show();
        QCOMPARE(layout->collectionView(), view);
        QCOMPARE(view->numberOfItemsInSection(0), count);
        QCOMPARE(view->contentSize(), contentSize);
        QCOMPARE(layout->layoutAttributesForItemAtIndexPath({0, 2}).frame, thirdItem);
        QStringList shown;
        for (CollectionViewCell *cell : view->visibleCells()) {
            const IndexPath indexPath = view->indexPathForCell(cell);
            QCOMPARE(QRectF(cell->geometry()), layout->layoutAttributesForItemAtIndexPath(indexPath).frame);
            QCOMPARE(cell->reuseIdentifier(), "item");
            shown.append(path(indexPath));
        }
        QCOMPARE(shown, visible);
        QCOMPARE(items.made, int(visible.size()));
        QCOMPARE(layout->layoutAttributesForElementsInRect(QRectF(0, 0, 200, 100)).size(), visible.size());
    }

    void collectionItemsAreReusedAndTapped()
    {
        auto *layout = new CollectionViewFlowLayout;
        layout->setScrollDirection(CollectionViewFlowLayout::ScrollDirection::Horizontal);
        layout->setItemSize(QSizeF(50, 44));
        layout->setMinimumLineSpacing(0);
        auto *view = new CollectionView(QRectF(10, 20, 200, 44), layout, m_window.get());
        Items items;
        items.count = 40;
        items.attach(view);
        view->show();
        // 200 wide with 50-wide items: four cells fill the view at load.
        QCOMPARE(items.made, 4);
        for (double x = 0; x <= 1800; x += 17)
            view->setContentOffset(QPointF(x, 0));
        // Steps of 17 leave parts of five items in view at most offsets, so one extra cell is made
        // and the rest come from the queue. Forty items give 2000 of content, so 1800 is the last
        // offset.
        QCOMPARE(items.made, 5);
        QCOMPARE(view->cellForItemAtIndexPath({0, 39})->geometry(), QRect(1950, 0, 50, 44));

        // At offset 1800, view x 120 is content x 1920, inside item 38 (1900 to 1950).
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, inWindow(view, QPoint(120, 20)));
        QCOMPARE(items.selected, QStringList({"0.38"}));
        // A sideways drag moves the bar and selects nothing.
        QWidget *w = m_window.get();
        const QPoint at = inWindow(view, QPoint(120, 20));
        QTest::mousePress(w, Qt::LeftButton, {}, at);
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(w, at + QPoint(30 * i, 0));
        QTest::mouseRelease(w, Qt::LeftButton, {}, at + QPoint(120, 0));
        QCOMPARE(items.selected.size(), 1);
        QVERIFY(!view->isDragging());
        QTRY_VERIFY(!view->isDecelerating());
        QVERIFY(view->contentOffset().x() < 1800);

        items.count = 2;
        view->reloadData();
        // Two items are 100 wide, less than the 200 view, so the offset goes back to 0.
        QCOMPARE(view->contentOffset(), QPointF(0, 0));
        QCOMPARE(view->visibleCells().size(), 2);
        QVERIFY(!view->cellForItemAtIndexPath({0, 5}));
    }

    void releasedDragRestsWhereTheLayoutSays_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("finger");
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("rest");
        // Items 50 wide in a 200-wide view: an item is centred at offsets 25 + 50 k.
        QTest::newRow("slow drag to the nearest item") << 0.0 << -110.0 << 0.0 << 125.0;
        // Held 40 plus a quarter second at 800 gives 240, and the middle is 340. Centre 325 is the
        // nearest, so the rest is 225.
        QTest::newRow("flick goes further") << 0.0 << -40.0 << 800.0 << 225.0;
        QTest::newRow("exactly between two items stops on the left one") << 0.0 << -100.0 << 0.0 << 75.0;
        // The drag holds at -30, which is bounded to a proposal of 0 with the middle at 100.
        // Centres 75 and 125 tie, so the layout answers -25, and the expected rest of 0 keeps the
        // content's start.
        QTest::newRow("pulled before the first item comes back to the start") << 0.0 << 90.0 << 0.0 << 0.0;
        // 1050 + 250 is bounded to 1000, with the middle at 1100. Centres 1075 and 1125 tie, so
        // the earlier one gives 975.
        QTest::newRow("flicked past the end centres an item near it") << 1000.0 << -150.0 << 1000.0 << 975.0;
    }

    void releasedDragRestsWhereTheLayoutSays()
    {
        QFETCH(double, start);
        QFETCH(double, finger);
        QFETCH(double, speed);
        QFETCH(double, rest);
        auto *layout = new CentringLayout;
        auto *view = new CollectionView(QRectF(0, 0, 200, 44), layout, m_window.get());
        Items items;
        items.count = 24; // 1200 wide
        items.attach(view);
        view->show();
        view->setContentOffset(QPointF(start, 0));
        view->beginDrag();
        view->dragBy(QPointF(-finger, 0));
        const double held = view->contentOffset().x();
        view->endDrag(QPointF(speed, 0));
        QCOMPARE(layout->proposals.size(), 1);
        // The proposal is where the finger left the content plus a quarter second at the release
        // speed, kept within 0 to 1000. 24 items of 50 make 1200 of content in 200 of view.
        QCOMPARE(layout->proposals.first().x(), qBound(0.0, held + speed * 0.25, 1000.0));
        QCOMPARE(layout->velocities.first(), QPointF(speed, 0));
        QTRY_VERIFY(!view->isDecelerating());
        QCOMPARE(view->contentOffset().x(), rest);
    }

    void layoutFollowsAResize()
    {
        auto *layout = new CentringLayout;
        auto *view = new CollectionView(QRectF(0, 0, 200, 44), layout, m_window.get());
        Items items;
        items.count = 8;
        items.attach(view);
        view->show();
        // Eight items a quarter of 200 wide give 400. After the resize they are 80 wide and 40
        // high, so 640 by 40, and the fourth visible item sits at 240.
        QCOMPARE(view->contentSize(), QSizeF(400, 44));
        view->resize(320, 40);
        QCOMPARE(view->contentSize(), QSizeF(640, 40));
        QCOMPARE(view->visibleCells().size(), 4);
        QCOMPARE(view->visibleCells().last()->geometry(), QRect(240, 0, 80, 40));
    }

    void scrollToItemCentresItWithinTheContent_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("animated");
        QTest::addColumn<double>("offset");
        // 24 items 50 wide in a 200-wide view.
        QTest::newRow("first stays at the start") << 0 << false << 0.0;
        // Item 10 spans 500 to 550. Centring its 525 in a 200-wide view gives 425.
        QTest::newRow("middle is centred") << 10 << true << 425.0;
        // Centring item 23's 1175 would need 1075, past the last offset of 1000, so it stays at
        // 1000. Likewise item 0 would need -75 and stays at 0.
        QTest::newRow("last stays at the end") << 23 << true << 1000.0;
        // Index 24 is past the 24 items, so the offset stays at the 300 set before.
        QTest::newRow("beyond the items: nothing") << 24 << false << 300.0;
    }

    void scrollToItemCentresItWithinTheContent()
    {
        QFETCH(int, item);
        QFETCH(bool, animated);
        QFETCH(double, offset);
        auto *view = new CollectionView(QRectF(0, 0, 200, 44), new CentringLayout, m_window.get());
        Items items;
        items.count = 24;
        items.attach(view);
        view->show();
        view->setContentOffset(QPointF(300, 0));
        view->scrollToItemAtIndexPath({0, item}, CollectionView::ScrollPosition::CenteredHorizontally, animated);
        QTRY_COMPARE(view->contentOffset().x(), offset);
        // Only an item that exists needs a cell after the scroll.
        if (item < items.count)
            QVERIFY(view->cellForItemAtIndexPath({0, item}));
    }

    void reloadFromInsideACountRequestWaitsForThePass()
    {
        // The data shrinks while the view asks for its count: the count given is the old one,
        // and the reload asked for then must win over it.
        auto *layout = new CollectionViewFlowLayout;
        layout->setScrollDirection(CollectionViewFlowLayout::ScrollDirection::Horizontal);
        layout->setItemSize(QSizeF(50, 44));
        layout->setMinimumLineSpacing(0);
        auto *view = new CollectionView(QRectF(0, 0, 200, 44), layout, m_window.get());
        Items items;
        items.count = 12;
        items.onCountAsked = [&](CollectionView *asking) {
            if (items.count == 12) {
                items.count = 3;
                // The reload is asked for from inside the count request. The old count of 12 is
                // still returned, and the test expects the final state to reflect only 3 items.
                asking->reloadData();
            }
        };
        items.attach(view);
        view->show();
        QCOMPARE(view->numberOfItemsInSection(0), 3);
        // Three items 50 wide give 150 of content.
        QCOMPARE(view->contentSize(), QSizeF(150, 44));
        QCOMPARE(view->visibleCells().size(), 3);
    }

    void emptyCollectionView()
    {
        auto *view = new CollectionView(QRectF(0, 0, 200, 44), new CentringLayout, m_window.get());
        Items items;
        items.count = 0;
        items.attach(view);
        view->show();
        // With no items the width is 0. The height is the view's 44, since the layout's item
        // height follows the view.
        QCOMPARE(view->contentSize(), QSizeF(0, 44));
        QVERIFY(view->visibleCells().isEmpty());
        view->scrollToItemAtIndexPath({0, 0}, CollectionView::ScrollPosition::CenteredHorizontally, false);
        view->selectItemAtIndexPath({0, 0});
        QVERIFY(items.selected.isEmpty());
        // Scrolling to an item that does not exist, and selecting it, leave the offset at the
        // origin and report no selection.
        QCOMPARE(view->contentOffset(), QPointF());
    }
};

QTEST_MAIN(TestLists)
#include "tst_lists.moc"
