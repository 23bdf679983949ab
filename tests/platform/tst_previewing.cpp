// The firm-press preview's stand-in on a plain list: what starts a preview (a long press, a
// pointer's force), what stays an ordinary press, and the preview over the window: how it ends,
// presses on, runs its actions, and goes with what it belongs to.
// Mouse events go through the window, as real ones do: implicit grab and propagation included.
#define QTEST_QPA_MOUSE_HANDLING

#include "Button.h"
#include "Geometry.h"
#include "Label.h"
#include "MainQueue.h"
#include "Page.h"
#include "PreviewOverlay.h"
#include "Previewing.h"
#include "TableView.h"
#include "TestEnvironment.h"
#include "View.h"

#include <QGuiApplication>
#include <QPointer>
#include <QPointingDevice>
#include <QStyleHints>
#include <QTabletEvent>
#include <QTest>
#include <memory>

namespace {

// A previewed page that counts its view loads and offers one action.
class PreviewPage : public Page, public PreviewActionSource
{
public:
    // Counts viewDidLoad calls; the tests expect exactly one once the preview has shown the page,
    // so a preview must load its page a single time.
    int loads = 0;
    // The page the last action ran with, and whether it was still loaded then.
    inline static Page *actedOn = nullptr;
    inline static bool loadedWhenActed = false;
    void viewDidLoad() override { ++loads; }
    // Offers one action whose handler is given the page as an argument, because the lambda
    // captures nothing and has no other way to reach it.
    QList<PreviewAction> previewActionItems() const override
    {
        PreviewAction action;
        action.title = QStringLiteral("分享");
        action.style = PreviewAction::Style::Selected;
        action.handler = [](const PreviewAction &, Page *page) {
            // Results go to static fields, so they can still be read after the preview has deleted
            // the page.
            actedOn = page;
            // If the handler were given some other kind of Page, the cast yields null and
            // loadedWhenActed stays false.
            auto *shown = dynamic_cast<PreviewPage *>(page);
            loadedWhenActed = shown && shown->loads == 1;
        };
        return {action};
    }
};

// Rows with a label each, registered for previews as they are built; a tap selects.
class Rows : public TableViewDataSource, public TableViewDelegate, public PreviewingDelegate
{
public:
    // Row numbers as strings, in tap order, so a test can compare them with a QStringList.
    QStringList selected;
    QList<QPointF> asked; // locations of the presses that asked for a preview
    // Counts commit callbacks; committed keeps the page from the last one for comparison only.
    int commits = 0;
    Page *committed = nullptr;
    // When false, the delegate still records the location but returns null, so a request is
    // counted even though no preview follows.
    bool offer = true;
    // A QPointer clears itself when the page is deleted, which lets the tests check that the page
    // went with the preview.
    QPointer<PreviewPage> made;

    void attach(TableView *table)
    {
        // Each row gets a label at (10, 10), so a point (20, 12) inside the label is (30, 22) in
        // the row, which is what the pen test expects to be asked.
        table->registerCellClass("row", [](const QString &identifier) {
            auto *row = new TableViewCell(identifier);
            auto *text = new Label(QRectF(10, 10, 200, 24), row);
            text->setText(QStringLiteral("新闻"));
            return row;
        });
        table->setDataSource(this);
        table->setTableDelegate(this);
    }
    // Ten rows of 60 px fill 600 px of the 667 px window, so rowPoint(r) always lands inside a
    // visible row r.
    int tableViewNumberOfRowsInSection(TableView *, int) override { return 10; }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *table, const IndexPath &) override
    {
        TableViewCell *row = table->dequeueReusableCellWithIdentifier("row");
        setFrame(row, QRectF(0, 0, 375, 60));
        // This runs each time a row is handed out, reused rows included; aViewIsRegisteredOnce
        // checks that doing it again returns the row's existing context.
        Previewing::registerForPreviewingWithDelegate(this, row);
        return row;
    }
    double tableViewHeightForRowAtIndexPath(TableView *, const IndexPath &) override { return 60; }
    void tableViewDidSelectRowAtIndexPath(TableView *, const IndexPath &indexPath) override
    {
        selected.append(QString::number(indexPath.row));
    }

    // The location is in the row's own coordinates: rowPoint(2) is (150, 140) in the window, row 2
    // starts at y 120, so the delegate receives (150, 20).
    Page *previewingContextViewControllerForLocation(PreviewingContext *, const QPointF &location) override
    {
        asked.append(location);
        if (!offer)
            return nullptr;
        // The page has no parent here; the tests expect made to become null once the preview ends,
        // so the preview side disposes of it.
        auto *page = new PreviewPage;
        // Width 0 and height 600; aLongPressOpensOnePreview checks the resulting panel against
        // what the window leaves after the margins and the action row.
        Previewing::setPreferredContentSize(page, QSizeF(0, 600));
        made = page;
        return page;
    }
    void previewingContextCommitViewController(PreviewingContext *, Page *page) override
    {
        ++commits;
        committed = page;
    }
};

// Tremor moves the pointer (2, 1) in total and still previews; Drag moves it 40 px up and must
// not.
enum class Press { EarlyRelease, Drag, Tremor, CapabilityOff, NothingOffered };

} // namespace

// Needed so that QTest::addColumn<Press> and QFETCH can carry the enum.
Q_DECLARE_METATYPE(Press)

class TestPreviewing : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    // The window is the table's parent, so resetting it deletes the table too.
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<Rows> m_rows;
    // A QPointer because one test deletes the table itself and cleanup must not touch it again.
    QPointer<TableView> m_table;
    // The system's press-and-hold interval, saved in init and restored in cleanup.
    int m_holdMs = 0;

    // The hold interval the tests impose; their waits are fractions or multiples of it, e.g.
    // HoldMs / 2 = 150 ms is too early for a preview.
    static constexpr int HoldMs = 300;

    // Twenty px into the 60 px row: row 2 gives (150, 140).
    QPoint rowPoint(int row) const { return QPoint(150, row * 60 + 20); }
    static PreviewOverlay *preview() { return PreviewOverlay::current(); }
    // Press and move carry the left button; a release carries none, as a lifted pen does.
    QTabletEvent tablet(QEvent::Type type, const QPointingDevice *device, double pressure, QWidget *at) const
    {
        const QPointF local(20, 12);
        return QTabletEvent(type, device, local, at->mapToGlobal(local), pressure, 0, 0, 0, 0, 0, Qt::NoModifier,
                            type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton,
                            type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton);
    }
    // Null when the row is not currently built as a cell.
    QWidget *labelOfRow(int row) const
    {
        TableViewCell *cell = m_table->cellForRowAtIndexPath(IndexPath{0, row});
        return cell ? cell->findChild<Label *>() : nullptr;
    }
    // A long press on the row that opens its preview.
    bool openPreview(int row)
    {
        // The press is held until a preview appears (up to 3 s) and only then lifted, so the
        // release is not taken as the first press after the preview opened.
        QTest::mousePress(m_window.get(), Qt::LeftButton, {}, rowPoint(row));
        const bool shown = QTest::qWaitFor([] { return preview() != nullptr; }, 3000);
        QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, rowPoint(row));
        return shown;
    }

private slots:
    void init()
    {
        // Each test gets a fresh environment, destroyed last in cleanup.
        m_env = std::make_unique<TestEnvironment>();
        MainQueue::setTimeScale(0.01);
        // Saved before overriding so cleanup can restore the system value.
        m_holdMs = QGuiApplication::styleHints()->mousePressAndHoldInterval();
        QGuiApplication::styleHints()->setMousePressAndHoldInterval(HoldMs);
        // On by default; only the CapabilityOff case turns it off.
        Previewing::setForceTouchAvailable(true);
        m_window = std::make_unique<QWidget>();
        m_window->resize(375, 667);
        m_rows = std::make_unique<Rows>();
        m_table = new TableView(QRectF(0, 0, 375, 667), m_window.get());
        m_rows->attach(m_table);
        m_table->show();
        m_window->show();
        // Synthesized mouse events need an exposed window to reach the widgets.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        // The preview is dismissed while the window still exists, then the window (and the table
        // it owns) goes before Rows, so the table never outlives its data source and delegates.
        Previewing::dismissPreview();
        m_window.reset();
        m_rows.reset();
        QGuiApplication::styleHints()->setMousePressAndHoldInterval(m_holdMs);
        // Restored because pressesThatStayOrdinary may have turned it off.
        Previewing::setForceTouchAvailable(true);
        MainQueue::setTimeScale(1);
        m_env.reset();
    }

    void aLongPressOpensOnePreview()
    {
        QWidget *w = m_window.get();
        QTest::mousePress(w, Qt::LeftButton, {}, rowPoint(2));
        // Half the hold interval in, the delegate must not have been asked yet.
        QTest::qWait(HoldMs / 2);
        QVERIFY(m_rows->asked.isEmpty());
        QVERIFY(QTest::qWaitFor([] { return preview() != nullptr; }, 3000));
        // Asked once, where the finger is on the row.
        QCOMPARE(m_rows->asked, QList<QPointF>({QPointF(150, 20)}));
        // Waiting two more intervals shows that a held press asks only once.
        QTest::qWait(HoldMs * 2);
        QCOMPARE(m_rows->asked.size(), 1);
        // Lifting the finger taps nothing under the preview, and the preview stays.
        QTest::mouseRelease(w, Qt::LeftButton, {}, rowPoint(2));
        QVERIFY(m_rows->selected.isEmpty());
        QVERIFY(preview());

        // The page was loaded into a panel of its preferred height, clipped to the window.
        PreviewPage *page = m_rows->made;
        QVERIFY(page && page->loads == 1 && page->isVisible());
        QCOMPARE(preview()->page(), page);
        const QRectF panel = frameOf(preview()->panel());
        const double margin = PreviewOverlay::Margin;
        // The panel starts one margin down, spans the window's width, and its height is the
        // window's 667 px less three margins and the action row.
        QCOMPARE(panel, QRectF(0, margin, 375, 667 - 3 * margin - PreviewOverlay::ActionHeight));
        // The page stands where it would on the screen, its bottom at the panel's.
        QCOMPARE(page->geometry(), QRect(0, int(panel.height()) - 667, 375, 667));
        // previewActionItems returns one action, so one button with its title.
        QCOMPARE(preview()->actionButtons().size(), 1);
        QCOMPARE(preview()->actionButtons().first()->title(), QStringLiteral("分享"));
        // The button sits below the panel and inside the window.
        QVERIFY(frameOf(preview()->actionButtons().first()).bottom() <= 667);
        QVERIFY(frameOf(preview()->actionButtons().first()).top() >= panel.bottom());
    }

    void pressesThatStayOrdinary_data()
    {
        QTest::addColumn<Press>("press");
        QTest::addColumn<bool>("previewed");
        QTest::addColumn<QStringList>("selected");
        // Only the tremor case previews; the three cases that select "2" become ordinary taps on
        // row 2, while a drag selects nothing.
        QTest::newRow("lifted before the time") << Press::EarlyRelease << false << QStringList{"2"};
        QTest::newRow("dragged") << Press::Drag << false << QStringList{};
        QTest::newRow("held with a tremor") << Press::Tremor << true << QStringList{};
        QTest::newRow("no firm press on the device") << Press::CapabilityOff << false << QStringList{"2"};
        QTest::newRow("nothing to preview there") << Press::NothingOffered << false << QStringList{"2"};
    }
    void pressesThatStayOrdinary()
    {
        QFETCH(Press, press);
        QFETCH(bool, previewed);
        QFETCH(QStringList, selected);
        QWidget *w = m_window.get();
        const QPoint at = rowPoint(2);
        if (press == Press::CapabilityOff)
            Previewing::setForceTouchAvailable(false);
        if (press == Press::NothingOffered)
            m_rows->offer = false;
        QTest::mousePress(w, Qt::LeftButton, {}, at);
        QPoint end = at;
        if (press == Press::EarlyRelease) {
            // 100 ms, well under the 300 ms hold, then released.
            QTest::qWait(HoldMs / 3);
        } else {
            const QPoint move = press == Press::Drag ? QPoint(0, -40) : QPoint(2, 1);
            // Four steps with a 10 ms delay each: Drag passes (150, 130), (150, 120), (150, 110),
            // (150, 100).
            for (int i = 1; i <= 4; ++i)
                QTest::mouseMove(w, at + move * i / 4, 10);
            end = at + move;
            // Twice the hold, so a preview would have had time to appear.
            QTest::qWait(HoldMs * 2);
        }
        QTest::mouseRelease(w, Qt::LeftButton, {}, end);
        QTest::qWait(HoldMs);
        QCOMPARE(preview() != nullptr, previewed);
        // The delegate is asked only when a held press is allowed to preview: once for
        // NothingOffered (which returns null) and once for the case that previews.
        QCOMPARE(m_rows->asked.size(), press == Press::NothingOffered || previewed ? 1 : 0);
        QCOMPARE(m_rows->selected, selected);
    }

    void aPointersForceOpensThePreview_data()
    {
        QTest::addColumn<double>("first"); // the pen's pressure as it comes down
        QTest::addColumn<double>("then");
        QTest::addColumn<bool>("measured"); // the pen reports its pressure
        QTest::addColumn<bool>("previewed");
        // Half the maximum is enough: 0.5 previews, 0.49 does not.
        QTest::newRow("pressed on to half the maximum") << 0.1 << 0.5 << true << true;
        QTest::newRow("pressed on to full force") << 0.1 << 1.0 << true << true;
        QTest::newRow("hard from the start") << 0.8 << 0.8 << true << true;
        QTest::newRow("just under half") << 0.1 << 0.49 << true << false;
        // Without the Pressure capability even full pressure starts no preview.
        QTest::newRow("a pen that measures nothing") << 1.0 << 1.0 << false << false;
    }
    void aPointersForceOpensThePreview()
    {
        QFETCH(double, first);
        QFETCH(double, then);
        QFETCH(bool, measured);
        QFETCH(bool, previewed);
        // Pressure is added only when the pen is meant to measure it.
        QInputDevice::Capabilities caps = QInputDevice::Capability::Position;
        if (measured)
            caps |= QInputDevice::Capability::Pressure;
        const QPointingDevice pen(QStringLiteral("pen"), 4711, QInputDevice::DeviceType::Stylus,
                                  QPointingDevice::PointerType::Pen, caps, 1, 3);
        QWidget *label = labelOfRow(3);
        QVERIFY(label);
        // The label leaves the pen alone: the row hears the same press after it.
        QTabletEvent down = tablet(QEvent::TabletPress, &pen, first, label);
        QCoreApplication::sendEvent(label, &down);
        // At the press alone, only a pen that starts at 0.5 or more opens the preview.
        QCOMPARE(preview() != nullptr, previewed && first >= 0.5);
        QTabletEvent harder = tablet(QEvent::TabletMove, &pen, then, label);
        QCoreApplication::sendEvent(label, &harder);
        QCOMPARE(preview() != nullptr, previewed);
        // (30, 22) is the label's (10, 10) in the row plus the event's (20, 12) in the label.
        QCOMPARE(m_rows->asked, previewed ? QList<QPointF>({QPointF(30, 22)}) : QList<QPointF>());
        if (!previewed)
            return;
        // The mouse press made of the pen's lands on the preview and is the pen's own: it does
        // not press on into it.
        const QPointF at = preview()->panel()->geometry().center();
        // A mouse event whose device is the pen, as a pen's synthesized mouse press would be; it
        // must leave the preview open and commit nothing.
        QMouseEvent press(QEvent::MouseButtonPress, at, at, preview()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier, &pen);
        QCoreApplication::sendEvent(preview(), &press);
        QVERIFY(preview());
        QCOMPARE(m_rows->commits, 0);
    }

    void aTouchThatMeasuresItsForceOpensThePreview()
    {
        // A touch device that reports pressure previews at once: the check follows the press with
        // no wait for the hold interval.
        QPointingDevice *screen = QTest::createTouchDevice(
            QInputDevice::DeviceType::TouchScreen, QInputDevice::Capability::Position | QInputDevice::Capability::Pressure);
        QTest::touchEvent(m_window->windowHandle(), screen).press(0, rowPoint(4), m_window->windowHandle());
        QVERIFY(preview());
        QTest::touchEvent(m_window->windowHandle(), screen).release(0, rowPoint(4), m_window->windowHandle());
        // Lifting the touch selects nothing under the preview.
        QVERIFY(m_rows->selected.isEmpty());
    }

    void aViewIsRegisteredOnce()
    {
        TableViewCell *row = m_table->cellForRowAtIndexPath(IndexPath{0, 1});
        QVERIFY(row);
        PreviewingContext *first = Previewing::registerForPreviewingWithDelegate(m_rows.get(), row);
        // Rows come back from the queue and register again.
        m_table->reloadData();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(Previewing::registerForPreviewingWithDelegate(m_rows.get(), row), first);
        // Registering twice leaves a single context object as the row's child.
        QCOMPARE(row->findChildren<PreviewingContext *>().size(), 1);
        QCOMPARE(first->sourceView(), static_cast<QWidget *>(row));
    }

    void theFirstPressAfterwardsEndsOrCommits_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("commits");
        QTest::newRow("outside the panel") << QPoint(2, 5) << 0;
        QTest::newRow("on the panel") << QPoint(187, 300) << 1;
    }
    void theFirstPressAfterwardsEndsOrCommits()
    {
        QFETCH(QPoint, at);
        QFETCH(int, commits);
        QVERIFY(openPreview(2));
        // The QPointer watches for deletion; shown keeps the address only for comparing with
        // committed.
        QPointer<PreviewPage> page = m_rows->made;
        const Page *shown = page;
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, at);
        QCOMPARE(m_rows->commits, commits);
        QVERIFY(!commits || m_rows->committed == shown);
        QVERIFY(!preview());
        // The page went at once, the cover with the next turn of the loop.
        QVERIFY(!page);
        QTRY_VERIFY(!m_window->findChild<PreviewOverlay *>());
        // Under it, the list is as it was: nothing selected, and a tap selects again.
        QVERIFY(m_rows->selected.isEmpty());
        // A tap on row 5 afterwards proves the list accepts ordinary taps again.
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, rowPoint(5));
        QCOMPARE(m_rows->selected, QStringList{"5"});
    }

    void escapeEndsThePreview()
    {
        QVERIFY(openPreview(1));
        QPointer<PreviewPage> page = m_rows->made;
        // The key goes straight to the overlay, which must end the preview at once.
        QTest::keyClick(preview(), Qt::Key_Escape);
        QVERIFY(!preview());
        QVERIFY(!page);
    }

    void anActionRunsWithItsPage()
    {
        QVERIFY(openPreview(1));
        QPointer<PreviewPage> page = m_rows->made;
        Page *shown = page;
        PreviewPage::actedOn = nullptr;
        PreviewPage::loadedWhenActed = false;
        // The handler ran while the page was still loaded (loadedWhenActed), yet afterwards the
        // page and preview are gone and nothing was committed.
        QTest::mouseClick(preview()->actionButtons().first(), Qt::LeftButton);
        QVERIFY(PreviewPage::actedOn == shown);
        QVERIFY(PreviewPage::loadedWhenActed);
        QVERIFY(!page);
        QVERIFY(!preview());
        QCOMPARE(m_rows->commits, 0);
    }

    void thePreviewGoesWithWhatItBelongsTo_data()
    {
        QTest::addColumn<QString>("gone");
        QTest::newRow("the list") << "list";
        QTest::newRow("the window closed") << "closed";
        QTest::newRow("the window deleted") << "deleted";
    }
    void thePreviewGoesWithWhatItBelongsTo()
    {
        QFETCH(QString, gone);
        QVERIFY(openPreview(1));
        QPointer<PreviewPage> page = m_rows->made;
        // Deleting the table directly leaves the window open; the preview must still end with it.
        if (gone == "list")
            delete m_table.data();
        else if (gone == "closed")
            m_window->close();
        else
            m_window.reset();
        // Checked without waiting: each of the three ways ends the preview and its page at once.
        QVERIFY(!preview());
        QVERIFY(!page);
        QCOMPARE(m_rows->commits, 0);
    }
};

// Creates the application and runs each slot between init and cleanup.
QTEST_MAIN(TestPreviewing)
#include "tst_previewing.moc"
