// Mouse events go through the window, as real ones do: implicit grab and propagation included.
#define QTEST_QPA_MOUSE_HANDLING

#include "ActionSheet.h"
#include "ActivityIndicatorView.h"
#include "AlertView.h"
#include "Application.h"
#include "Button.h"
#include "Clock.h"
#include "Device.h"
#include "Geometry.h"
#include "ImageView.h"
#include "Log.h"
#include "MainQueue.h"
#include "NavigationController.h"
#include "NotificationCenter.h"
#include "Page.h"
#include "PageTestKit.h"
#include "PanGestureRecognizer.h"
#include "PhoneWindow.h"
#include "PortalStub.h"
#include "ScrollView.h"
#include "ServiceLog.h"
#include "SharingKit.h"
#include "TestEnvironment.h"
#include "View.h"
#include "WebView.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

namespace {

// A page that writes its life cycle into a shared journal ("B.willAppear:1").
class RecordingPage : public Page
{
public:
    // The journal is held by pointer and not owned, so the list must outlive the page; each test
    // keeps it on its own stack for the whole run.
    RecordingPage(const QString &name, QStringList *journal)
        : m_journal(journal)
    {
        // The object name is the prefix of every journal line, so each page in one test needs a
        // distinct name.
        setObjectName(name);
    }
    // Loading is noted without a flag ("A.load"); the four appearance callbacks pass their bool,
    // which note writes as 0 or 1.
    void viewDidLoad() override { note("load"); }
    void viewWillAppear(bool animated) override { note("willAppear", animated); }
    void viewDidAppear(bool animated) override { note("didAppear", animated); }
    void viewWillDisappear(bool animated) override { note("willDisappear", animated); }
    void viewDidDisappear(bool animated) override { note("didDisappear", animated); }

private:
    // Builds "name.what" and adds ":0" or ":1" only when a flag was passed; the default of -1
    // leaves the suffix off. For example, page "B" with willAppear(true) gives "B.willAppear:1",
    // and viewDidLoad gives "B.load".
    void note(const char *what, int animated = -1)
    {
        QString line = objectName() + '.' + what;
        if (animated >= 0)
            line += ':' + QString::number(animated);
        m_journal->append(line);
    }
    // Not owned and never null when the page is used.
    QStringList *m_journal;
};

// Writes "nav.load" into the same journal as its pages, so a test can see whether the controller's
// view is built before or after the root page's.
class RecordingNavigation : public NavigationController
{
public:
    RecordingNavigation(Page *root, QStringList *journal)
        : NavigationController(root)
        , m_journal(journal)
    {
    }
    // The base viewDidLoad is not called; only the journal line is written.
    void viewDidLoad() override { m_journal->append("nav.load"); }

private:
    QStringList *m_journal;
};

// Scroll view callbacks in order; a run of scroll callbacks counts once.
class ScrollRecorder : public ScrollViewDelegate
{
public:
    // Public so tests can compare the whole sequence with an expected list.
    QStringList calls;
    // Only the first of a run of scrolls is kept, so the number of movement frames never shows up
    // in the list. For example, didScroll, didScroll, didEndDragging is recorded as "didScroll",
    // "didEndDragging:…".
    void scrollViewDidScroll(ScrollView *) override
    {
        if (calls.isEmpty() || calls.last() != "didScroll")
            calls.append("didScroll");
    }
    void scrollViewWillBeginDragging(ScrollView *) override { calls.append("willBeginDragging"); }
    void scrollViewDidEndDragging(ScrollView *, bool decelerate) override
    {
        // The decelerate flag is written as 0 or 1, e.g. "didEndDragging:1" when the content moves
        // on after the lift.
        calls.append(QString("didEndDragging:%1").arg(int(decelerate)));
    }
    void scrollViewWillBeginDecelerating(ScrollView *) override { calls.append("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView *) override { calls.append("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView *) override { calls.append("didEndScrollingAnimation"); }
};

class AlertRecorder : public AlertViewDelegate
{
public:
    // One entry per delegate call, in order, so a test can also tell that a second press added
    // nothing.
    QList<QPair<qint64, int>> clicks; // tag, button index
    // Records the alert's tag rather than the pointer, because the alert may be deleted by the
    // time the list is checked.
    void alertViewClickedButtonAtIndex(AlertView *alert, int index) override { clicks.append({alert->tag(), index}); }
};

// A web view below the status bar of the page, showing `html` served at `path`; null when it did
// not load in time.
WebView *loadedWebView(Page *page, PortalStub &server, const QString &path, const QByteArray &html)
{
    // Counts finished loads; any load at all ends the wait below.
    struct Loads : WebViewDelegate
    {
        int finished = 0;
        void webViewDidFinishLoad(WebView *) override { ++finished; }
    };
    // The stub server answers `path` with this body from now on.
    ScriptedReply reply;
    reply.body = html;
    server.replyPath(path, reply);
    // On the heap because the delegate must outlive this function; the connection below deletes it
    // only when the web view is destroyed.
    auto *loads = new Loads;
    auto *web = new WebView(page);
    QObject::connect(web, &QObject::destroyed, [loads] { delete loads; });
    web->setDelegate(loads);
    // 20 points down leaves the status bar strip clear; 375 matches the window's width.
    web->setGeometry(0, 20, 375, 600);
    web->show();
    web->loadRequest(QUrl(server.baseUrl() + path));
    // Waits up to 30 s. On a timeout the web view still exists as a child of the page, but the
    // caller only gets null.
    return QTest::qWaitFor([loads] { return loads->finished > 0; }, 30000) ? web : nullptr;
}

// The entries of the menu that `open` pops up, within a few seconds; the menu is closed. Empty
// when none comes.
QStringList menuOpenedBy(const std::function<void()> &open)
{
    // Filled by the timer below, from inside whatever event loop the menu runs.
    QStringList entries;
    bool seen = false;
    // A menu may run its own event loop until it closes, so it is read from a timer.
    QTimer look;
    // Polls every 20 ms, because `open` may not return until the menu has closed.
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
        // The active popup is used because the menu's creator is not known here; a popup that is
        // not a QMenu is ignored.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Separators are left out, so the result holds only the text of each entry.
        for (QAction *action : menu->actions())
            if (!action->isSeparator())
                entries << action->text();
        // Closing the menu ends any loop it runs, which lets `open` return; stopping the timer
        // keeps later popups from being read.
        seen = true;
        menu->close();
        look.stop();
    });
    look.start();
    // May block until the menu closes; the timer still fires meanwhile because that loop handles
    // events.
    open();
    // 5 s at most; with no menu the result is empty, never a partial list.
    if (!QTest::qWaitFor([&] { return seen; }, 5000))
        return {};
    return entries;
}

// Searches all descendants, not only direct children, and needs an exact match, so an empty title
// finds a button with empty text; null when there is none.
QPushButton *buttonTitled(QWidget *parent, const QString &title)
{
    for (QPushButton *button : parent->findChildren<QPushButton *>())
        if (button->text() == title)
            return button;
    return nullptr;
}

} // namespace

// Counts the paint events it receives.
class PaintCounter : public QWidget
{
public:
    using QWidget::QWidget;
    // Public so the test can reset it before a repaint and read it afterwards.
    int paints = 0;

protected:
    // Draws nothing and does not call the base class; only the count matters.
    void paintEvent(QPaintEvent *) override { ++paints; }
};

// Each test gets a new environment and window from init, and cleanup removes them, so no state
// carries over between test functions.
class TestPages : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    // Built in init with a 375×667 frame; it is reset before m_env in cleanup.
    std::unique_ptr<PhoneWindow> m_window;

    // A plain page as the window's root, for views that need a place on screen.
    Page *showRootPage()
    {
        // A new plain page per call; it becomes the window's root.
        auto *page = new Page;
        m_window->setRootPage(page);
        m_window->makeKeyAndVisible();
        // Null when the window never became exposed, which is why every caller checks the result
        // with QVERIFY.
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            return nullptr;
        return page;
    }

    // A horizontally paging scroll view of three 300-point pages at (20, 100) on the root page.
    // A button at the top left of the page that counts its taps.
    static Button *countedButton(Page *page, int *taps)
    {
        // At (10, 25) in page coordinates, 66×33; tests reach it with inWindow(button).
        auto *button = new Button(page);
        button->setGeometry(10, 25, 66, 33);
        button->show();
        // Only TouchUpInside counts, so a press that slides off or is cancelled leaves the count
        // unchanged. The int pointed to must outlive the button.
        button->addAction(Button::Event::TouchUpInside, [taps](Button *) { ++*taps; });
        return button;
    }

    // The 900-wide content is three pages of the 300-wide view, so paging can only come to rest at
    // x offsets 0, 300 and 600.
    ScrollView *pagingScrollView(Page *page)
    {
        auto *scroll = new ScrollView(page);
        scroll->setGeometry(20, 100, 300, 200);
        scroll->setContentSize(QSizeF(900, 200));
        scroll->setPagingEnabled(true);
        scroll->show();
        return scroll;
    }

    // Presses at a point of the window, moves by `delta` in steps and lifts. A resting finger
    // lifts without speed; otherwise the last step's speed may flick the content on.
    void drag(QPoint start, QPoint delta, bool rest)
    {
        // Events go to the window, not to a child, so hit testing and the implicit grab choose the
        // receiver as they would for a real finger.
        QWidget *w = m_window.get();
        QTest::mousePress(w, Qt::LeftButton, {}, start);
        // Six equal steps. With integer division, a delta of (-200, 0) gives x offsets of -33,
        // -66, -100, -133, -166 and -200 from the start.
        const int steps = 6;
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(w, start + delta * i / steps);
        // A 150 ms pause before the lift lets the tracked speed die away, so the release throws
        // nothing.
        if (rest)
            QTest::qWait(150);
        // The release lands exactly on start + delta, the same as the last move.
        QTest::mouseRelease(w, Qt::LeftButton, {}, start + delta);
    }

    // (-1, -1) means "the centre", so that local point itself cannot be asked for.
    QPoint inWindow(QWidget *view, QPoint local = QPoint(-1, -1)) const
    {
        if (local == QPoint(-1, -1))
            local = view->rect().center();
        // The view must be inside the window for mapTo to give a window point.
        return view->mapTo(m_window.get(), local);
    }

private slots:
    void init()
    {
        // A fresh environment for each test function; cleanup releases it last.
        m_env = std::make_unique<TestEnvironment>();
        // A 375×667 screen, the same size as the window made below.
        PageTestKit::useScreen({375, 667}, "9.0");
        // Scales MainQueue timing by 0.01; waits in the status-bar test use
        // MainQueue::scaledMilliseconds so they follow the same scale.
        MainQueue::setTimeScale(0.01);
        // Accepted URLs are not passed to the desktop; openUrlTakesOnlyWebAddresses checks
        // ServiceLog entries instead.
        Application::shared().setOpensUrlsOnDesktop(false);
        // Clears entries from earlier tests, so counts in ServiceLog belong to the current one.
        ServiceLog::clear();
        // Each test starts with a new window of this size at the origin.
        m_window = std::make_unique<PhoneWindow>(QRect(0, 0, 375, 667));
    }

    // Undoes the global state that single tests change, so the next test starts the same whatever
    // ran before.
    void cleanup()
    {
        // Alerts and sheets left open are deleted first, so the next test's visibleAlerts and
        // visibleSheets start empty.
        for (AlertView *alert : AlertView::visibleAlerts())
            delete alert;
        for (ActionSheet *sheet : ActionSheet::visibleSheets())
            delete sheet;
        // Resets the orientation changed by the Ctrl-arrow test, the clock set by the status-bar
        // test and SharingKit's registered apps and queued failure.
        Device::setOrientation(Device::Portrait);
        Clock::setNow(QDateTime());
        SharingKit::reset();
        // The window goes before the environment it was built in.
        m_window.reset();
        m_env.reset();
    }

    // A view that covers a sibling with an opaque colour spares the window painting it; one that
    // lets it show through (a translucent colour, rounded corners, no colour, a wheel drawn at
    // half alpha) does not.
    void coveredViewsArePaintedOnlyWhenTheyShowThrough_data()
    {
        // Each row is a cover colour, corner radius and wheel alpha, plus whether the sibling
        // beneath still gets painted.
        QTest::addColumn<QColor>("background");
        QTest::addColumn<double>("radius");
        // The opaque row is the only one where beneath must be skipped; each other row makes the
        // cover let something show through.
        QTest::addColumn<double>("wheelAlpha"); // a turning wheel at this alpha; 0: a plain view
        QTest::addColumn<bool>("beneathPainted");
        QTest::newRow("opaque") << QColor(Qt::white) << 0.0 << 0.0 << false;
        QTest::newRow("translucent") << QColor(0, 0, 0, 128) << 0.0 << 0.0 << true;
        QTest::newRow("rounded corners") << QColor(Qt::white) << 5.0 << 0.0 << true;
        QTest::newRow("no colour") << QColor() << 0.0 << 0.0 << true;
        QTest::newRow("wheel at half alpha") << QColor(Qt::gray) << 0.0 << 0.5 << true;
    }
    // Pass/fail rests only on whether the covered sibling receives any paint event during one
    // synchronous repaint of the page view.
    void coveredViewsArePaintedOnlyWhenTheyShowThrough()
    {
        QFETCH(QColor, background);
        QFETCH(double, radius);
        QFETCH(double, wheelAlpha);
        QFETCH(bool, beneathPainted);
        Page *page = showRootPage();
        QVERIFY(page);
        // Beneath spans x 10–210 and y 100–200; the cover at (0, 90, 300, 150) spans x 0–300 and y
        // 90–240, so it hides beneath completely.
        auto *beneath = new PaintCounter(page->view());
        beneath->setGeometry(10, 100, 200, 100);
        beneath->show();
        View *cover = nullptr;
        // With a wheel alpha the cover is an activity indicator drawn at that alpha; otherwise it
        // is a plain View with the same frame.
        if (wheelAlpha > 0) {
            auto *wheel = new ActivityIndicatorView(ActivityIndicatorView::Style::White, page->view());
            wheel->setAlpha(wheelAlpha);
            setFrame(wheel, QRectF(0, 90, 300, 150));
            cover = wheel;
        } else {
            cover = new View(QRectF(0, 90, 300, 150), page->view());
        }
        cover->setCornerRadius(radius);
        cover->setBackgroundColor(background);
        cover->show();
        // Handles pending layout and paint first, so the count below holds only what the following
        // repaint causes.
        QCoreApplication::processEvents();
        beneath->paints = 0;
        // repaint paints at once rather than scheduling, so paints can be read right after it.
        page->view()->repaint();
        QCOMPARE(beneath->paints > 0, beneathPainted);

        // Drawn, the opaque view is its colour all over.
        if (!beneathPainted) {
            QImage drawn(cover->size(), QImage::Format_ARGB32);
            drawn.fill(Qt::red);
            cover->render(&drawn);
            // Checks the top-left pixel, the bottom-right one (299, 149 in a 300×150 image) and
            // the centre.
            for (const QPoint p : {QPoint(0, 0), QPoint(299, 149), QPoint(150, 75)})
                QCOMPARE(drawn.pixelColor(p), background);
        }
    }

    void navigationStackAndLifeCycle_data()
    {
        // The same flow is run once with slides and once without.
        QTest::addColumn<bool>("animated");
        QTest::newRow("without animation") << false;
        QTest::newRow("animated") << true;
    }

    void navigationStackAndLifeCycle()
    {
        QFETCH(bool, animated);
        // The suffix every appearance line carries in this run, ":0" or ":1".
        const QString a = QString(":%1").arg(int(animated));
        QStringList journal;
        auto *root = new RecordingPage("A", &journal);
        // Root and controller share one journal, so the order across them can be checked.
        auto *nav = new RecordingNavigation(root, &journal);
        m_window->setRootPage(nav);
        m_window->makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Showing the stack loads the controller's own view first, then shows its top page.
        QCOMPARE(journal, QStringList({"nav.load", "A.load", "A.willAppear:0", "A.didAppear:0"}));
        // After showing, the stack holds only the root.
        QCOMPARE(nav->viewControllers(), QList<Page *>({root}));

        // Push: the leaving page hears before the arriving one, in both phases.
        journal.clear();
        auto *b = new RecordingPage("B", &journal);
        nav->pushViewController(b, animated);
        // An unanimated push has already delivered didAppear when it returns; an animated one has
        // not yet.
        QCOMPARE(journal.contains("B.didAppear" + a), !animated); // a slide ends later
        QTRY_VERIFY(journal.contains("B.didAppear" + a));
        // Full order: B loads, A willDisappear, B willAppear, A didDisappear, B didAppear.
        QCOMPARE(journal, QStringList({"B.load", "A.willDisappear" + a, "B.willAppear" + a, "A.didDisappear" + a,
                                       "B.didAppear" + a}));
        QCOMPARE(nav->viewControllers(), QList<Page *>({root, b}));
        QCOMPARE(nav->topViewController(), b);
        QCOMPARE(b->navigationController(), nav);
        // The pushed page takes the controller's whole rect.
        QCOMPARE(b->geometry(), nav->rect());
        QVERIFY(b->isVisible());
        QVERIFY(!root->isVisible());

        // Pushing a page already on the stack changes nothing.
        journal.clear();
        // A page that is already on the stack is ignored: neither the stack nor the journal
        // changes.
        nav->pushViewController(root, animated);
        QCOMPARE(nav->viewControllers(), QList<Page *>({root, b}));
        QVERIFY(journal.isEmpty());

        // A page built ahead of time is not built again.
        auto *c = new RecordingPage("C", &journal);
        // Calling view() loads C now, so a second load during the push would show up as a second
        // "C.load".
        c->view();
        nav->pushViewController(c, animated);
        QTRY_VERIFY(journal.contains("C.didAppear" + a));
        QCOMPARE(journal.count("C.load"), 1);

        // Back to the root in one step: the pages in between hear nothing and all go away.
        journal.clear();
        // QPointer turns null once a page is deleted, so the test can wait for B and C to go.
        QPointer<Page> gone1 = b, gone2 = c;
        // Returns the popped pages in stack order, bottom first. Only C, the top, and A, the new
        // top, appear in the journal; B hears nothing.
        QCOMPARE(nav->popToRootViewControllerAnimated(animated), QList<Page *>({b, c}));
        QCOMPARE(nav->viewControllers(), QList<Page *>({root}));
        QTRY_VERIFY(journal.contains("A.didAppear" + a));
        QCOMPARE(journal, QStringList({"C.willDisappear" + a, "A.willAppear" + a, "C.didDisappear" + a,
                                       "A.didAppear" + a}));
        // Deletion can come later than the pop, so the check retries.
        QTRY_VERIFY(!gone1 && !gone2);
        QVERIFY(root->isVisible());
        // The root ends back at the origin, even after a slide.
        QCOMPARE(root->pos(), QPoint(0, 0));

        // One page back.
        auto *d = new RecordingPage("D", &journal);
        nav->pushViewController(d, animated);
        QTRY_VERIFY(journal.contains("D.didAppear" + a));
        journal.clear();
        QPointer<Page> gone3 = d;
        // Returns the popped page itself.
        QCOMPARE(nav->popViewControllerAnimated(animated), d);
        QTRY_VERIFY(journal.contains("A.didAppear" + a));
        QCOMPARE(journal, QStringList({"D.willDisappear" + a, "A.willAppear" + a, "D.didDisappear" + a,
                                       "A.didAppear" + a}));
        QTRY_VERIFY(!gone3);

        // The root stays.
        journal.clear();
        // With only the root left, a pop returns null, pop-to-root returns an empty list, and
        // neither writes to the journal.
        QVERIFY(!nav->popViewControllerAnimated(animated));
        QVERIFY(nav->popToRootViewControllerAnimated(animated).isEmpty());
        QVERIFY(journal.isEmpty());
        QCOMPARE(nav->rootViewController(), root);
    }

    void pushDuringASlideFinishesTheSlideFirst()
    {
        QStringList journal;
        auto *root = new RecordingPage("A", &journal);
        // A plain controller: no "nav.load" entry is written here.
        auto *nav = new NavigationController(root);
        m_window->setRootPage(nav);
        m_window->makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        journal.clear();
        auto *b = new RecordingPage("B", &journal);
        auto *c = new RecordingPage("C", &journal);
        // The second push starts while the first slide is still running.
        nav->pushViewController(b, true);
        nav->pushViewController(c, true);
        QTRY_VERIFY(journal.contains("C.didAppear:1"));
        // B's whole cycle, didAppear included, is written before C loads, so the first slide is
        // finished before the second push starts.
        QCOMPARE(journal, QStringList({"B.load", "A.willDisappear:1", "B.willAppear:1", "A.didDisappear:1",
                                       "B.didAppear:1", "C.load", "B.willDisappear:1", "C.willAppear:1",
                                       "B.didDisappear:1", "C.didAppear:1"}));
        QVERIFY(c->isVisible());
        // C ends at the origin, with B and A hidden beneath it.
        QCOMPARE(c->pos(), QPoint(0, 0));
        QVERIFY(!b->isVisible());
        QVERIFY(!root->isVisible());
    }

    // A page that pushes another while it is being built (a login page over an order page)
    // stays beneath it, unseen; popping the other brings it in.
    void aPagePushedWhileItsPusherLoadsStaysOnTop_data()
    {
        QTest::addColumn<bool>("animated");
        QTest::newRow("plain push") << false;
        QTest::newRow("sliding push") << true;
    }
    void aPagePushedWhileItsPusherLoadsStaysOnTop()
    {
        QFETCH(bool, animated);
        // A page whose viewDidLoad pushes `next` unanimated, so that push happens inside the
        // controller's push of the page itself.
        class Pusher : public RecordingPage
        {
        public:
            using RecordingPage::RecordingPage;
            Page *next = nullptr;
            void viewDidLoad() override
            {
                RecordingPage::viewDidLoad();
                // `next` must be set before this page is pushed; the test assigns it.
                navigationController()->pushViewController(next, false);
            }
        };
        QStringList journal;
        auto *root = new RecordingPage("A", &journal);
        auto *nav = new NavigationController(root);
        m_window->setRootPage(nav);
        m_window->makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        auto *b = new Pusher("B", &journal);
        auto *c = new RecordingPage("C", &journal);
        b->next = c;
        journal.clear();
        nav->pushViewController(b, animated);
        // C appears with ":0" in both rows, because the inner push is never animated.
        QTRY_VERIFY(journal.contains("C.didAppear:0"));
        // A short wait for a late step of the outer push that could still move or show B.
        QTest::qWait(20);
        QCOMPARE(nav->viewControllers(), QList<Page *>({root, b, c}));
        QVERIFY(c->isVisible());
        QCOMPARE(c->pos(), QPoint(0, 0));
        QVERIFY(!b->isVisible());
        QVERIFY(!root->isVisible());
        // B never appeared, in either flag form.
        QVERIFY(!journal.contains("B.didAppear:0") && !journal.contains("B.didAppear:1"));

        journal.clear();
        // An unanimated pop delivers its callbacks before it returns, so the journal can be
        // checked at once.
        nav->popViewControllerAnimated(false);
        QVERIFY(b->isVisible());
        QVERIFY(!c->isVisible());
        QVERIFY(journal.contains("B.didAppear:0"));
    }

    void pagesPushedBeforeTheStackIsShownAppearOnce()
    {
        QStringList journal;
        auto *root = new RecordingPage("A", &journal);
        auto *nav = new RecordingNavigation(root, &journal);
        // Loading the controller's view before it is in a window must not start any appearance
        // callbacks.
        nav->view();
        auto *b = new RecordingPage("B", &journal);
        // Pushed before the stack is shown; B becomes the top page without A ever being shown.
        nav->pushViewController(b, false);
        m_window->setRootPage(nav);
        m_window->makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QTest::qWait(20);
        // Nothing appeared or disappeared before the stack was on screen.
        journal.removeAll("B.load");
        // A is neither loaded nor shown: only the top page appears once the window is exposed.
        QCOMPARE(journal, QStringList({"nav.load", "B.willAppear:0", "B.didAppear:0"}));
        QVERIFY(b->isVisible());
        QVERIFY(!root->isVisible());

        // The root's view is built when it first comes into sight.
        journal.clear();
        nav->popViewControllerAnimated(false);
        // A loads here, between B's willDisappear and A's willAppear.
        QCOMPARE(journal, QStringList({"B.willDisappear:0", "A.load", "A.willAppear:0", "B.didDisappear:0",
                                       "A.didAppear:0"}));
        QVERIFY(root->isVisible());
    }

    void buttonActionsOnTouchDownAndTouchUpInside_data()
    {
        // The release point, as an offset from the press at the button's centre.
        QTest::addColumn<QPoint>("releaseAt"); // relative to the press
        QTest::addColumn<int>("touchDowns");
        QTest::addColumn<int>("touchUps");
        QTest::newRow("lifted inside") << QPoint(3, 2) << 1 << 1;
        // 80 points down is past the foot of the 44-high button, so the lift is outside it.
        QTest::newRow("slid off before lifting") << QPoint(0, 80) << 1 << 0;
    }

    void buttonActionsOnTouchDownAndTouchUpInside()
    {
        QFETCH(QPoint, releaseAt);
        QFETCH(int, touchDowns);
        QFETCH(int, touchUps);
        Page *page = showRootPage();
        QVERIFY(page);
        auto *button = new Button(page);
        button->setGeometry(50, 200, 100, 44);
        button->show();
        // downsAtPress starts at -1, so a TouchDown that never fired or fired twice shows up in
        // the check below.
        int downs = 0, ups = 0, downsAtPress = -1;
        button->addAction(Button::Event::TouchDown, [&](Button *) { ++downs; });
        button->addAction(Button::Event::TouchUpInside, [&](Button *) { ++ups; });
        const QPoint at = inWindow(button);
        QTest::mousePress(m_window.get(), Qt::LeftButton, {}, at);
        // Read right after the press, which proves TouchDown fires on the press and not on the
        // lift.
        downsAtPress = downs;
        QTest::mouseMove(m_window.get(), at + releaseAt);
        QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, at + releaseAt);
        QCOMPARE(downsAtPress, 1);
        QCOMPARE(downs, touchDowns);
        QCOMPARE(ups, touchUps);
    }

    void tapsAndDragsInsideAScrollView_data()
    {
        QTest::addColumn<QString>("startOn");
        QTest::addColumn<QPoint>("fingerMove");
        QTest::addColumn<bool>("rest");
        QTest::addColumn<int>("taps");
        QTest::addColumn<double>("offset");
        QTest::newRow("tap on a button") << "button" << QPoint(0, 0) << false << 1 << 0.0;
        // A move of (-5, 4) stays under the slop, so the button keeps the touch and the lift
        // counts as a tap.
        QTest::newRow("a slip under the slop is still a tap") << "button" << QPoint(-5, 4) << false << 1 << 0.0;
        // 200 points to the left is past half of a 300 page, so the content rests at 300, with or
        // without a flick.
        QTest::newRow("drag from a button turns the page") << "button" << QPoint(-200, 0) << false << 0 << 300.0;
        QTest::newRow("slow drag from a button turns the page") << "button" << QPoint(-200, 0) << true << 0 << 300.0;
        QTest::newRow("drag from a picture turns the page") << "picture" << QPoint(-200, 0) << true << 0 << 300.0;
        QTest::newRow("drag from empty content turns the page") << "content" << QPoint(-200, 0) << true << 0 << 300.0;
        // 60 points is less than half a page and the finger rests before lifting, so the content
        // springs back to 0.
        QTest::newRow("short slow drag springs back") << "picture" << QPoint(-60, 0) << true << 0 << 0.0;
        // The scroller cannot move up and down: the button keeps the press and loses it outside.
        QTest::newRow("vertical move leaves a sideways scroller") << "button" << QPoint(0, -60) << false << 0 << 0.0;
    }

    // Each row starts on a button, a picture or empty content inside one paging scroll view, and
    // checks taps, the resting offset and whether dragging began.
    void tapsAndDragsInsideAScrollView()
    {
        QFETCH(QString, startOn);
        QFETCH(QPoint, fingerMove);
        QFETCH(bool, rest);
        QFETCH(int, taps);
        QFETCH(double, offset);
        Page *page = showRootPage();
        QVERIFY(page);
        ScrollView *scroll = pagingScrollView(page);
        auto *button = new Button(scroll->contentView());
        button->setGeometry(20, 20, 100, 44);
        auto *picture = new ImageView(scroll->contentView());
        picture->setGeometry(150, 20, 120, 120);
        button->show();
        picture->show();
        int tapped = 0;
        button->addAction(Button::Event::TouchUpInside, [&](Button *) { ++tapped; });
        ScrollRecorder recorder;
        scroll->setDelegate(&recorder);

        // The content point (200, 170) lies below both the button (y 20–64) and the picture (y
        // 20–140), so nothing is under it.
        const QPoint start = startOn == "button" ? inWindow(button)
                           : startOn == "picture" ? inWindow(picture)
                                                  : inWindow(scroll->contentView(), QPoint(200, 170));
        drag(start, fingerMove, rest);
        // Waits for the content to settle on the row's page.
        QTRY_COMPARE(scroll->contentOffset(), QPointF(offset, 0));
        QTRY_VERIFY(!scroll->isDecelerating());
        QCOMPARE(tapped, taps);
        // A drag that took the touch from the button must not leave it pressed.
        QVERIFY(!button->isDown());
        // Only the sideways moves of 60 points or more make the scroll view start dragging; the
        // taps, the small slip and the vertical move do not.
        QCOMPARE(recorder.calls.contains("willBeginDragging"), fingerMove.x() <= -60);
    }

    void innermostScrollViewThatCanMoveWins_data()
    {
        QTest::addColumn<QPoint>("fingerMove");
        QTest::addColumn<QPointF>("outerOffset");
        QTest::addColumn<QPointF>("innerOffset");
        QTest::newRow("sideways moves the pager") << QPoint(-200, 0) << QPointF(0, 0) << QPointF(300, 0);
        QTest::newRow("upwards moves the page") << QPoint(0, -90) << QPointF(0, 90) << QPointF(0, 0);
    }

    // The outer view can move only up and down (its content is 375 wide and 1000 tall); the inner
    // one only sideways. Each drag goes to whichever of the two can follow it.
    void innermostScrollViewThatCanMoveWins()
    {
        QFETCH(QPoint, fingerMove);
        QFETCH(QPointF, outerOffset);
        QFETCH(QPointF, innerOffset);
        Page *page = showRootPage();
        QVERIFY(page);
        auto *outer = new ScrollView(page);
        outer->setGeometry(0, 80, 375, 400);
        outer->setContentSize(QSizeF(375, 1000));
        outer->show();
        auto *inner = new ScrollView(outer->contentView());
        inner->setGeometry(20, 100, 300, 200);
        inner->setContentSize(QSizeF(900, 200));
        inner->setPagingEnabled(true);
        auto *button = new Button(inner->contentView());
        // The button fills the inner view, so every drag starts on a button and must never count
        // as a tap.
        button->setGeometry(0, 0, 300, 200);
        inner->show();
        button->show();
        int tapped = 0;
        button->addAction(Button::Event::TouchUpInside, [&](Button *) { ++tapped; });

        // A resting finger: the outer view stops where the finger left it.
        drag(inWindow(button), fingerMove, true);
        QTRY_COMPARE(inner->contentOffset(), innerOffset);
        // The outer view has no paging, so an upward move of 90 leaves it at 90.
        QTRY_COMPARE(outer->contentOffset(), outerOffset);
        QCOMPARE(tapped, 0);
    }

    void pagingComesToRestOnAPage_data()
    {
        // Rows trace the rule of resting on the nearest page, with a flick pushing one page
        // further. For example, -500 from page 0 leaves the offset at 500; 500 / 300 ≈ 1.67 rounds
        // to 2, so it rests at 600.
        QTest::addColumn<int>("startPage");
        QTest::addColumn<double>("fingerX");
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("restX");
        QTest::newRow("short drag stays") << 0 << -100.0 << 0.0 << 0.0;
        QTest::newRow("past half turns") << 0 << -200.0 << 0.0 << 300.0;
        QTest::newRow("short flick turns one page") << 0 << -60.0 << 1000.0 << 300.0;
        QTest::newRow("slow short drag back stays") << 1 << 100.0 << 200.0 << 300.0;
        QTest::newRow("short flick back") << 1 << 60.0 << 1000.0 << 0.0;
        QTest::newRow("long drag turns two pages") << 0 << -500.0 << 0.0 << 600.0;
        // From the last page at 600 a flick cannot go further, so the offset stays at 600.
        QTest::newRow("flick past the last page") << 2 << -60.0 << 1000.0 << 600.0;
        QTest::newRow("pull before the first page") << 0 << 90.0 << 0.0 << 0.0;
    }

    void pagingComesToRestOnAPage()
    {
        QFETCH(int, startPage);
        QFETCH(double, fingerX);
        QFETCH(double, speed);
        QFETCH(double, restX);
        Page *page = showRootPage();
        QVERIFY(page);
        ScrollView *scroll = pagingScrollView(page);
        scroll->setContentOffset(QPointF(startPage * 300.0, 0));
        // A finger moving left (negative x) raises the content offset by the same amount; `speed`
        // is the finger's speed at the lift.
        scroll->simulateDrag(QPointF(fingerX, 0), speed);
        QTRY_VERIFY(!scroll->isDecelerating());
        QCOMPARE(scroll->contentOffset(), QPointF(restX, 0));
        // The content view sits at the negative of the offset, so it moves in whole points with
        // it.
        QCOMPARE(scroll->contentView()->pos(), QPoint(-int(restX), 0));
    }

    void dragCallbacksInOrder_data()
    {
        QTest::addColumn<double>("fingerX");
        QTest::addColumn<double>("speed");
        QTest::addColumn<QStringList>("calls");
        // A lift at offset 100 is between pages, so the content decelerates onto a page:
        // didEndDragging:1, then the deceleration callbacks.
        QTest::newRow("lifted between pages: decelerates")
            << -100.0 << 0.0
            << QStringList({"willBeginDragging", "didScroll", "didEndDragging:1", "willBeginDecelerating", "didScroll",
                            "didEndDecelerating"});
        QTest::newRow("flicked: decelerates")
            << -40.0 << 900.0
            << QStringList({"willBeginDragging", "didScroll", "didEndDragging:1", "willBeginDecelerating", "didScroll",
                            "didEndDecelerating"});
        // -300 lands exactly on page 1, so there is nothing to decelerate: didEndDragging:0 and no
        // more callbacks.
        QTest::newRow("lifted on a page: stops at once")
            << -300.0 << 0.0 << QStringList({"willBeginDragging", "didScroll", "didEndDragging:0"});
    }

    void dragCallbacksInOrder()
    {
        QFETCH(double, fingerX);
        QFETCH(double, speed);
        QFETCH(QStringList, calls);
        Page *page = showRootPage();
        QVERIFY(page);
        ScrollView *scroll = pagingScrollView(page);
        ScrollRecorder recorder;
        scroll->setDelegate(&recorder);
        scroll->simulateDrag(QPointF(fingerX, 0), speed);
        // Read right after the drag, before any waiting, so the deceleration must already have
        // started when simulateDrag returns.
        QVERIFY(scroll->isDecelerating() == calls.contains("willBeginDecelerating"));
        QTRY_VERIFY(!scroll->isDecelerating());
        // A short wait so that any late callback would be recorded before the comparison.
        QTest::qWait(30); // nothing more arrives
        QCOMPARE(recorder.calls, calls);
    }

    void pastAnEdgeTheContentFollowsAThird_data()
    {
        // Each row drags in three equal steps; past an edge the content moves only a third of the
        // finger's distance there.
        QTest::addColumn<bool>("bounces");
        QTest::addColumn<double>("startX");
        QTest::addColumn<double>("fingerStep"); // three steps of this
        QTest::addColumn<double>("heldX");
        // Three steps of 30 past the left edge is 90; a third of that gives an offset of -30.
        QTest::newRow("before the first page") << true << 0.0 << 30.0 << -30.0;
        QTest::newRow("after the last page") << true << 600.0 << -30.0 << 630.0;
        // From 30, the first step of 30 reaches 0 at full rate; the next 60 are past the edge and
        // count a third, so the offset is -20.
        QTest::newRow("from inside past the edge") << true << 30.0 << 30.0 << -20.0;
        // Without bouncing the offset stays at the edge, 0.
        QTest::newRow("no bouncing") << false << 0.0 << 30.0 << 0.0;
    }

    void pastAnEdgeTheContentFollowsAThird()
    {
        QFETCH(bool, bounces);
        QFETCH(double, startX);
        QFETCH(double, fingerStep);
        QFETCH(double, heldX);
        Page *page = showRootPage();
        QVERIFY(page);
        ScrollView *scroll = pagingScrollView(page);
        scroll->setBounces(bounces);
        scroll->setContentOffset(QPointF(startX, 0));
        scroll->beginDrag();
        for (int i = 0; i < 3; ++i)
            scroll->dragBy(QPointF(-fingerStep, 0));
        // A tolerance, because the thirds of a point are fractional.
        QVERIFY(qAbs(scroll->contentOffset().x() - heldX) < 1e-9);
        // Lifted, it springs back inside.
        scroll->endDrag(QPointF());
        QTRY_VERIFY(!scroll->isDecelerating());
        // Expected rest: the nearest page, kept within 0–600. For example, 630 / 300 = 2.1 rounds
        // to 2, giving 600; -30 rounds to page 0.
        QCOMPARE(scroll->contentOffset().x(), qBound(0.0, std::round(heldX / 300) * 300, 600.0));
    }

    void alertsAreFoundAndPressed_data()
    {
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<int>("index");
        // The cancel title comes first, followed by the other titles in order, so `index` is the
        // title's place in `titles`.
        QTest::newRow("cancel first") << "取消" << QStringList({"确定"}) << QStringList({"取消", "确定"}) << "取消" << 0;
        QTest::newRow("other after the cancel")
            << "取消" << QStringList({"重试", "确定"}) << QStringList({"取消", "重试", "确定"}) << "确定" << 2;
        // A null cancel string means no cancel button, so the cancel index is -1.
        QTest::newRow("no cancel") << QString() << QStringList({"确定"}) << QStringList({"确定"}) << "确定" << 0;
        // An empty but non-null cancel string still makes a button; buttonTitled finds it by its
        // empty text.
        QTest::newRow("blank cancel") << QStringLiteral("") << QStringList() << QStringList({""}) << "" << 0;
    }

    void alertsAreFoundAndPressed()
    {
        QFETCH(QString, cancel);
        QFETCH(QStringList, others);
        QFETCH(QStringList, titles);
        QFETCH(QString, pressed);
        QFETCH(int, index);
        QVERIFY(showRootPage());
        AlertRecorder recorder;
        // The first alert has tag 3 and a single button; it stays up while the second is tested.
        auto *first = new AlertView("提示", "请先登录", &recorder, "知道了");
        first->setTag(3);
        first->show();
        auto *alert = new AlertView("确认", "确定要删除吗？", &recorder, cancel, others);
        alert->setTag(7);
        alert->show();
        // Listed in the order they were shown.
        QCOMPARE(AlertView::visibleAlerts(), QList<AlertView *>({first, alert}));
        QCOMPARE(alert->buttonTitles(), titles);
        QCOMPARE(alert->cancelButtonIndex(), cancel.isNull() ? -1 : 0);
        // Alerts hang from the window itself, not from the page.
        QCOMPARE(alert->parentWidget(), m_window.get());
        QVERIFY(alert->isVisible());
        // The alert's centre, moved into screen terms by the window's top left, must fall inside
        // the window's frame.
        QVERIFY(m_window->geometry().contains(alert->geometry().center() + m_window->geometry().topLeft()));

        QPointer<AlertView> gone = alert;
        int dismissedWith = -1;
        connect(alert, &AlertView::dismissed, this, [&](int i) { dismissedWith = i; });
        QPushButton *button = buttonTitled(alert, pressed);
        QVERIFY(button);
        // Clicked on the button widget directly, not through the window.
        QTest::mouseClick(button, Qt::LeftButton);
        // Only the second alert (tag 7) has reported, with the pressed index.
        QCOMPARE(recorder.clicks, (QList<QPair<qint64, int>>({{7, index}})));
        QCOMPARE(dismissedWith, index);
        QCOMPARE(AlertView::visibleAlerts(), QList<AlertView *>({first}));
        // Deletion may come after the click, so the check retries.
        QTRY_VERIFY(!gone);

        // A second press of a dismissed alert, or of a button it lacks, says nothing.
        first->clickButtonAtIndex(5);
        QCOMPARE(recorder.clicks.size(), 1);
        first->clickButtonAtIndex(0);
        // The alert was dismissed by the previous line, so this second press adds no entry.
        first->clickButtonAtIndex(0);
        QCOMPARE(recorder.clicks, (QList<QPair<qint64, int>>({{7, index}, {3, 0}})));
        QVERIFY(AlertView::visibleAlerts().isEmpty());
    }

    // While an alert is up the page beneath takes nothing: not a tap on its button, a drag of
    // its content (even one that reaches the content itself, as a control raised over the cover
    // would be reached), a key into its focused field or a wheel over its text. The alert's own
    // button takes the tap; once the alert is gone the page takes all of them again.
    void anAlertTakesTheWindowsInput_data()
    {
        QTest::addColumn<QString>("input");
        QTest::newRow("tap") << "tap";
        QTest::newRow("drag") << "drag";
        QTest::newRow("drag reaching the content") << "content";
        QTest::newRow("key") << "key";
        QTest::newRow("wheel") << "wheel";
    }

    // Each row sends one kind of input while an alert is up, expects none of it to reach the page,
    // then sends it again after the alert closes.
    void anAlertTakesTheWindowsInput()
    {
        QFETCH(QString, input);
        Page *page = showRootPage();
        QVERIFY(page);
        int taps = 0;
        Button *back = countedButton(page, &taps);
        ScrollView *scroll = pagingScrollView(page);
        // Forty lines make the text taller than its 100-point box, so a wheel turn can scroll it.
        auto *text = new QPlainTextEdit(page);
        text->setGeometry(20, 420, 300, 100);
        text->setPlainText(QStringLiteral("第一行\n").repeated(40));
        text->show();
        // Key input goes to the focused widget, so the text field must hold focus before the alert
        // comes.
        text->setFocus();
        text->moveCursor(QTextCursor::Start);

        const auto act = [&] {
            if (input == "tap") {
                QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, inWindow(back));
            } else if (input == "drag") {
                drag(inWindow(scroll, QPoint(250, 100)), QPoint(-200, 0), true);
            } else if (input == "content") {
                // Sent straight to the content view with sendEvent, skipping the window's hit
                // testing, as input to a widget above the dimming layer would arrive.
                QWidget *content = scroll->contentView();
                const QPointF from(250, 100);
                const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons held) {
                    // The position is local to the content; the global point is mapped from it.
                    QMouseEvent event(type, at, content->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
                    QApplication::sendEvent(content, &event);
                };
                send(QEvent::MouseButtonPress, from, Qt::LeftButton);
                for (int i = 1; i <= 6; ++i)
                    send(QEvent::MouseMove, from - QPointF(30 * i, 0), Qt::LeftButton);
                QTest::qWait(150);
                // No button is held during the release itself.
                send(QEvent::MouseButtonRelease, from - QPointF(180, 0), Qt::NoButton);
            } else if (input == "key") {
                QTest::keyClicks(text, QStringLiteral("ab"));
            } else {
                // To whatever is under the pointer, as the window sends it.
                const QPoint at = inWindow(text->viewport());
                // The widget found there may be the text's viewport or a child of it, whichever
                // takes the point.
                QWidget *under = m_window->childAt(at);
                // An angle delta of -120 on the y axis is one wheel notch towards the end of the
                // text.
                QWheelEvent wheel(under->mapFrom(m_window.get(), QPointF(at)), m_window->mapToGlobal(QPointF(at)),
                                  QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(under, &wheel);
            }
        };
        // One check per input: a tap count, a scroll offset, typed text or the scroll bar's
        // position.
        const auto taken = [&] {
            if (input == "tap")
                return taps > 0;
            if (input == "drag" || input == "content")
                return scroll->contentOffset().x() > 0;
            if (input == "key")
                return text->toPlainText().startsWith(QLatin1String("ab"));
            return text->verticalScrollBar()->value() > 0;
        };

        // A point below the text (y 420–520) and the scroll view, so only the page background
        // shows there, white before the alert.
        const QPoint blank(200, 620);
        // The grabbed image is in device pixels, so the point is scaled by the device pixel ratio.
        const auto shade = [&] { return m_window->grab().toImage().pixelColor(blank * m_window->devicePixelRatio()); };
        QCOMPARE(shade(), QColor(Qt::white));
        AlertRecorder recorder;
        // The alert's tag is never set, so the entry expected below is (0, 0).
        auto *alert = new AlertView("提示", "收藏成功", &recorder, "关闭");
        alert->show();
        act();
        // A drag that reached the scroll view would leave it decelerating.
        QVERIFY(!scroll->isDecelerating());
        QTest::qWait(50);
        QVERIFY(!taken());
        QVERIFY(alert->isVisible());
        // The window beneath is dimmed.
        QVERIFY(shade().lightness() < 200);

        // Pressed through the window, so the alert's button must win the hit test over the page.
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, inWindow(buttonTitled(alert, "关闭")));
        QCOMPARE(recorder.clicks, (QList<QPair<qint64, int>>({{0, 0}})));
        QVERIFY(AlertView::visibleAlerts().isEmpty());
        QCOMPARE(shade(), QColor(Qt::white));
        act();
        // The same input now reaches the page; the check retries until a drag has settled.
        QTRY_VERIFY(taken());
    }

    // An alert is the system's: it stays over the window, still taking all of its input,
    // whatever the stack beneath does (a push notice returns to the first page), until one of
    // its buttons is pressed. A page that raised it and has gone by then hears nothing.
    void anAlertStaysUntilPressed_data()
    {
        // Which delegate the alert gets: the page that leaves, the root, or a recorder that
        // belongs to no page.
        QTest::addColumn<QString>("raisedBy"); // "leaving": the page that leaves; "root"; "none": no page
        QTest::addColumn<QString>("road");
        QTest::newRow("its page popped") << "leaving" << "pop";
        QTest::newRow("its page popped to the root") << "leaving" << "root";
        QTest::newRow("its page replaced") << "leaving" << "replace";
        QTest::newRow("no page's, the top one popped") << "none" << "pop";
        QTest::newRow("no page's, popped to the root") << "none" << "root";
        QTest::newRow("the root's, a page pushed over it and popped") << "root" << "over";
    }

    void anAlertStaysUntilPressed()
    {
        QFETCH(QString, raisedBy);
        QFETCH(QString, road);
        // Both a page and an alert delegate, so a page can raise an alert and record the clicks it
        // hears.
        struct DelegatePage : Page, AlertRecorder
        {
        };
        auto *root = new DelegatePage;
        auto *nav = new NavigationController(root);
        m_window->setRootPage(nav);
        m_window->makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        auto *b = new DelegatePage;
        nav->pushViewController(b, false);
        // Tracks the page expected to be deleted; the "over" branch points it at a page of its
        // own.
        QPointer<Page> leaving = b;
        AlertRecorder recorder;
        // The delegate is picked from the row; the casts choose the AlertViewDelegate base of a
        // DelegatePage.
        AlertViewDelegate *delegate = raisedBy == "leaving" ? static_cast<AlertViewDelegate *>(b)
                                      : raisedBy == "root" ? static_cast<AlertViewDelegate *>(root)
                                                           : &recorder;
        QPointer<AlertView> alert = new AlertView("提示", "收藏成功", delegate, "关闭");
        alert->show();

        if (road == "pop") {
            nav->popViewControllerAnimated(true);
        } else if (road == "root") {
            // A third page is pushed and the stack popped to the root, which removes both it and
            // B.
            nav->pushViewController(new Page, false);
            nav->popToRootViewControllerAnimated(false);
        } else if (road == "replace") {
            nav->replaceTopViewController(new Page, true);
        } else {
            // The root raised the alert; a new page is pushed over the stack and popped with a
            // slide. B stays on the stack.
            leaving = new Page;
            nav->pushViewController(leaving, false);
            nav->popViewControllerAnimated(true);
        }
        // Waits until the page that left has been deleted.
        QTRY_VERIFY(!leaving);
        QVERIFY(alert && alert->isVisible());
        QCOMPARE(AlertView::visibleAlerts(), QList<AlertView *>({alert.data()}));
        // Moving the stack reported no click to any delegate.
        QVERIFY(recorder.clicks.isEmpty() && root->clicks.isEmpty());
        // Still over the page now on top, which takes no tap.
        Page *top = nav->topViewController();
        auto *button = new Button(top);
        button->setGeometry(10, 25, 66, 33);
        button->show();
        int taps = 0;
        button->addAction(Button::Event::TouchUpInside, [&](Button *) { ++taps; });
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, inWindow(button));
        QCOMPARE(taps, 0);

        // Its button closes it; only a delegate still there hears which.
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, inWindow(buttonTitled(alert, "关闭")));
        QVERIFY(AlertView::visibleAlerts().isEmpty());
        // A delegate page that was deleted hears nothing; in every other row exactly one of the
        // recorder and the root hears the press.
        QCOMPARE(recorder.clicks.size() + root->clicks.size(), raisedBy == "leaving" ? 0 : 1);
        // With the alert gone, the same tap reaches the page.
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, inWindow(button));
        QCOMPARE(taps, 1);
    }

    // A touch under way when an alert comes is cancelled, as the system cancels it: a button
    // held through it goes back to normal and does not act when lifted; a drag stops where the
    // finger is, ends as if lifted at rest (nothing thrown) and moves nothing more; a pan is
    // cancelled, not ended. The lift itself reaches nothing beneath the alert.
    void anAlertCancelsTheTouchUnderWay_data()
    {
        QTest::addColumn<QString>("touch");
        QTest::newRow("button held") << "button";
        QTest::newRow("scroll view dragged") << "scroll";
        QTest::newRow("pan under way") << "pan";
    }

    // Starts a press, a drag or a pan, raises an alert mid-touch, and checks the touch is ended at
    // once and that nothing later reaches the page.
    void anAlertCancelsTheTouchUnderWay()
    {
        QFETCH(QString, touch);
        Page *page = showRootPage();
        QVERIFY(page);
        int taps = 0;
        Button *back = countedButton(page, &taps);
        ScrollView *scroll = pagingScrollView(page);
        // Without paging, the drag leaves the content where the finger was when it stopped.
        scroll->setPagingEnabled(false);
        ScrollRecorder scrolled;
        scroll->setDelegate(&scrolled);
        auto *panned = new View(page);
        panned->setGeometry(20, 350, 300, 200);
        panned->show();
        QList<PanGestureRecognizer::State> pans;
        // Every callback appends the recognizer's state, so the list is the history of states.
        auto *pan = new PanGestureRecognizer([&](PanGestureRecognizer *p) { pans.append(p->state()); }, panned);
        pan->attach(panned);

        QWidget *w = m_window.get();
        const QPoint start = touch == "button" ? inWindow(back)
                             : touch == "scroll" ? inWindow(scroll, QPoint(250, 100))
                                                 : inWindow(panned, QPoint(250, 100));
        QPoint at = start;
        // Four equal steps with 16 ms between them; a dx of -80 moves 20 points each time.
        const auto moveBy = [&](int dx) {
            for (int i = 0; i < 4; ++i) {
                at += QPoint(dx / 4, 0);
                QTest::mouseMove(w, at, 16);
            }
        };
        // What reaches the widget under the finger once the alert is up.
        struct Reached : QObject
        {
            QStringList events;
            bool counting = false;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (counting && (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonRelease))
                    events.append(event->spontaneous() ? "finger" : "cancel");
                return false;
            }
        } reached;
        // The widget under the start point is the one the implicit grab would feed.
        QWidget *under = w->childAt(start);
        QVERIFY(under);
        under->installEventFilter(&reached);
        QTest::mousePress(w, Qt::LeftButton, {}, start);
        // A button is only pressed; the scroll and pan cases also move 80 points, enough to start
        // a drag or pan.
        if (touch != "button")
            moveBy(-80);
        // Each check proves its touch was under way before the alert came.
        QVERIFY(touch != "button" || back->isDown());
        const double offset = scroll->contentOffset().x();
        QVERIFY(touch != "scroll" || (offset > 0 && scroll->isDragging()));
        QVERIFY(touch != "pan" || (!pans.isEmpty() && pans.last() == PanGestureRecognizer::State::Changed));
        const auto pansBefore = pans.size();

        AlertRecorder recorder;
        auto *alert = new AlertView("提示", "收藏成功", &recorder, "关闭");
        // Counting starts before show, so an event sent during show is recorded.
        reached.counting = true;
        alert->show();
        // Over at once, without waiting for the lift.
        QVERIFY(!back->isDown());
        QVERIFY(!scroll->isDragging() && !scroll->isDecelerating());
        // The drag ends with decelerate 0, as a lift at rest would.
        if (touch == "scroll")
            QCOMPARE(scrolled.calls, QStringList({"willBeginDragging", "didScroll", "didEndDragging:0"}));
        if (touch == "pan")
            QCOMPARE(pans.mid(pansBefore), QList<PanGestureRecognizer::State>({PanGestureRecognizer::State::Cancelled}));
        // Kept to show that the moves and lift below add nothing.
        const QStringList callsAtCancel = scrolled.calls;
        const auto pansAtCancel = pans.size();

        // The finger goes on and lifts while still moving: nothing beneath hears of it.
        moveBy(-80);
        QTest::mouseRelease(w, Qt::LeftButton, {}, at);
        QTest::qWait(50);
        // The only event that reached the widget after the alert came is the one sent by code
        // during show; no finger move or lift got through.
        QCOMPARE(reached.events, QStringList({"cancel"}));
        QCOMPARE(taps, 0);
        // The offset is where the cancel left it, even though the finger moved 80 more points.
        QCOMPARE(scroll->contentOffset().x(), offset);
        QVERIFY(!scroll->isDecelerating());
        QCOMPARE(scrolled.calls, callsAtCancel);
        QCOMPARE(pans.size(), pansAtCancel);
        QVERIFY(alert->isVisible());

        // Once the alert is closed the window takes touches as before.
        QTest::mouseClick(w, Qt::LeftButton, {}, inWindow(buttonTitled(alert, "关闭")));
        QCOMPARE(recorder.clicks.size(), 1);
        QTest::mouseClick(w, Qt::LeftButton, {}, inWindow(back));
        QCOMPARE(taps, 1);
    }

    // A press held on a web page when an alert comes is no tap there, neither as the alert
    // comes nor when the finger lifts.
    void aPressHeldOnAWebPageThroughAnAlertTapsNothing()
    {
        Page *page = showRootPage();
        QVERIFY(page);
        PortalStub server;
        // The page is a 2000-point-tall block whose click handler adds one to the document title,
        // so the title counts taps.
        WebView *web = loadedWebView(page, server, "/tap.html",
                                     "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>0</title></head>"
                                     "<body style=\"margin:0\"><div style=\"height:2000px\" "
                                     "onclick=\"document.title = Number(document.title) + 1\">页</div></body></html>");
        QVERIFY(web);
        // Reads the title through JavaScript. The title stays null until the callback runs, and
        // after 10 s the marker "(no answer)" is returned instead.
        const auto taps = [&] {
            QString title;
            web->evaluateJavaScript("document.title", [&](const QString &value) { title = value; });
            return QTest::qWaitFor([&] { return !title.isNull(); }, 10000) ? title : QString("(no answer)");
        };
        QCOMPARE(taps(), QString("0"));

        QWidget *w = m_window.get();
        const QPoint at = inWindow(web, QPoint(180, 300));
        // The press starts before the alert and the release comes while it is up, both at the same
        // point.
        QTest::mousePress(w, Qt::LeftButton, {}, at);
        AlertRecorder recorder;
        auto *alert = new AlertView("提示", "收藏成功", &recorder, "关闭");
        alert->show();
        QTest::mouseRelease(w, Qt::LeftButton, {}, at);
        // Leaves time for a click the page might still handle late.
        QTest::qWait(300);
        QCOMPARE(taps(), QString("0"));

        // With the alert closed, a tap is one again.
        QTest::mouseClick(w, Qt::LeftButton, {}, inWindow(buttonTitled(alert, "关闭")));
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
        // A tap without an alert reaches the page; the script may answer late, so the check
        // retries for up to 10 s.
        QTRY_COMPARE_WITH_TIMEOUT(taps(), QString("1"), 10000);
    }

    // A right click, or the menu key, opens the window's menu with its turning entries on every
    // page, a web page too: the engine's own desktop menu (back, save page, view source) never
    // opens, nor anything else after the window's menu.
    void theWindowsMenuOpensOnEveryPage_data()
    {
        QTest::addColumn<bool>("web");
        QTest::addColumn<bool>("byKey");
        QTest::newRow("page, right click") << false << false;
        QTest::newRow("page, menu key") << false << true;
        QTest::newRow("web page, right click") << true << false;
        QTest::newRow("web page, menu key") << true << true;
    }
    void theWindowsMenuOpensOnEveryPage()
    {
        QFETCH(bool, web);
        QFETCH(bool, byKey);
        Page *page = showRootPage();
        QVERIFY(page);
        PortalStub server;
        QWidget *target = page;
        // The right click or menu key goes to the engine's own widget, which takes the input in
        // place of the page.
        if (web) {
            WebView *view = loadedWebView(page, server, "/menu.html",
                                          "<!DOCTYPE html><html><body><p>页面</p><a href=\"/menu.html\">链接</a>"
                                          "<img src=\"/none.png\"></body></html>");
            QVERIFY(view);
            // The engine's own widget takes the input, the keyboard once tapped.
            QTRY_VERIFY_WITH_TIMEOUT(view->engineView()->focusProxy(), 10000);
            target = view->engineView()->focusProxy();
        }
        target->setFocus();
        // 60, 100 is inside the target in either case.
        const QPoint at = inWindow(target, QPoint(60, 100));
        const QStringList entries = menuOpenedBy([&] {
            if (byKey) {
                // What the window does for the menu key: the event goes to the focused widget.
                QWidget *focused = QApplication::focusWidget();
                // A keyboard menu event carries no local position, only a global one at the
                // focused widget's origin.
                QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), focused->mapToGlobal(QPoint()));
                QApplication::sendEvent(focused, &menuKey);
            } else {
                // A right click through the window, at the chosen point.
                QTest::mouseClick(m_window.get(), Qt::RightButton, {}, at);
            }
        });
        // The three turning entries with their Ctrl-arrow keys, the same keys
        // ctrlArrowsTurnThePhone presses.
        QCOMPARE(entries, QStringList({"竖屏 (Ctrl+↑)", "向左横屏 (Ctrl+←)", "向右横屏 (Ctrl+→)"}));
        // No second popup may appear within a second after the window's menu has closed.
        QVERIFY(!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 1000));
    }

    void alertOfAGoneDelegateStaysSilent()
    {
        QVERIFY(showRootPage());
        auto recorder = std::make_unique<AlertRecorder>();
        // The message is a null string; only the one button matters.
        auto *alert = new AlertView("提示", QString(), recorder.get(), "确定");
        alert->show();
        // The delegate is deleted while the alert that uses it is still up.
        recorder.reset();
        alert->clickButtonAtIndex(0); // would crash on a dangling delegate
        // The press still dismisses the alert.
        QVERIFY(AlertView::visibleAlerts().isEmpty());
    }

    void actionSheetsAreFoundAndPressed_data()
    {
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<int>("index");
        // The two choices come first, in order, and cancel comes last at index 2.
        QTest::newRow("first choice") << "拍照" << 0;
        QTest::newRow("second choice") << "从相册选择" << 1;
        QTest::newRow("cancel, last") << "取消" << 2;
    }

    void actionSheetsAreFoundAndPressed()
    {
        QFETCH(QString, pressed);
        QFETCH(int, index);
        QVERIFY(showRootPage());
        QList<int> chosen;
        // The callback receives the index of the pressed button.
        auto *sheet = new ActionSheet("更换头像", {"拍照", "从相册选择"}, "取消", [&](int i) { chosen.append(i); });
        sheet->setTag(12);
        sheet->show();
        QCOMPARE(ActionSheet::visibleSheets(), QList<ActionSheet *>({sheet}));
        QCOMPARE(sheet->buttonTitles(), QStringList({"拍照", "从相册选择", "取消"}));
        QCOMPARE(sheet->cancelButtonIndex(), 2);
        QCOMPARE(sheet->tag(), 12);
        // Along the bottom of the window, across its width.
        QCOMPARE(sheet->parentWidget(), m_window.get());
        // QRect::bottom() is y + height - 1, so a bottom of height - 1 means the sheet sits flush
        // with the window's foot.
        QCOMPARE(sheet->geometry().bottom(), m_window->height() - 1);
        QCOMPARE(sheet->width(), m_window->width());

        QPointer<ActionSheet> gone = sheet;
        QPushButton *button = buttonTitled(sheet, pressed);
        QVERIFY(button);
        // Clicked on the button directly; the callback runs before mouseClick returns.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(chosen, QList<int>({index}));
        QVERIFY(ActionSheet::visibleSheets().isEmpty());
        QTRY_VERIFY(!gone);
    }

    void openUrlTakesOnlyWebAddresses_data()
    {
        // Only http and https, in any letter case, are accepted; every other scheme and an address
        // without one are refused.
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        QTest::newRow("http") << "http://www.example.com/a?b=1" << true;
        QTest::newRow("https") << "https://www.example.com/" << true;
        QTest::newRow("upper-case scheme") << "HTTPS://www.example.com/" << true;
        QTest::newRow("telephone") << "tel:10086" << false;
        QTest::newRow("mail") << "mailto:news@example.com" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("store link") << "itms-apps://itunes.example.com/app/id1" << false;
        QTest::newRow("no scheme") << "www.example.com" << false;
        QTest::newRow("empty") << "" << false;
    }

    void openUrlTakesOnlyWebAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        // Captures log output for this test's scope, so the refusal message can be looked for.
        Log::Capture log;
        QCOMPARE(Application::shared().openURL(QUrl(address)), opened);
        // With desktop opening turned off in init, an accepted URL shows up as one app.openURL
        // entry in ServiceLog.
        const auto handedOn = ServiceLog::entriesNamed("app.openURL");
        QCOMPARE(handedOn.size(), opened ? 1 : 0);
        if (opened)
            QCOMPARE(handedOn.at(0).arguments.value("url").toString(), QUrl(address).toString());
        QCOMPARE(log.contains("Refused to open"), !opened);
    }

    void shareSheetReportsAfterTheShare_data()
    {
        // `states` holds the callback's lines, written as "state:target" plus ":error" when there
        // is one.
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QStringList>("states");
        const QString link = "http://news.example.com/a/1.html";
        // Text and link are copied together, joined by a single space.
        QTest::newRow("copy text and link") << "复制" << "市政新闻" << link << QString() << "市政新闻 " + link
                                            << QStringList({"0:21", "1:21"});
        QTest::newRow("copy a link alone") << "复制" << QString() << link << QString() << link
                                           << QStringList({"0:21", "1:21"});
        QTest::newRow("copy a text alone") << "复制" << "市政新闻" << QString() << QString() << "市政新闻"
                                           << QStringList({"0:21", "1:21"});
        // A failing share leaves the clipboard as it was and reports the failure text in its last
        // line.
        QTest::newRow("failing target") << "微信" << "市政新闻" << link << "网络错误" << "before"
                                        << QStringList({"0:997", "2:997:网络错误"});
        // A cancel reports a single line and nothing more.
        QTest::newRow("cancelled") << "取消" << "市政新闻" << link << QString() << "before" << QStringList({"3:0"});
    }

    void shareSheetReportsAfterTheShare()
    {
        QFETCH(QString, choice);
        QFETCH(QString, text);
        QFETCH(QString, url);
        QFETCH(QString, failure);
        QFETCH(QString, clipboard);
        QFETCH(QStringList, states);
        QVERIFY(showRootPage());
        // A known starting text, so a share that copies nothing leaves "before".
        QApplication::clipboard()->setText("before");
        // Two targets registered; the sheet lists them followed by a cancel entry.
        SharingKit::registerApp("key", {SharingKit::WeChat, SharingKit::Copy}, nullptr, nullptr);
        // Only the next share fails; cleanup calls SharingKit::reset.
        if (!failure.isEmpty())
            SharingKit::failNextShare(failure);
        SharingKit::Content content;
        content.text = text;
        content.url = url;
        content.title = text;
        QStringList seen;
        // Every report becomes one line of `seen`, in the order the reports arrive.
        SharingKit::showShareActionSheet({}, content, [&](int state, int target, const QString &error) {
            QString line = QString("%1:%2").arg(state).arg(target);
            if (!error.isEmpty())
                line += ':' + error;
            seen.append(line);
        });
        QCOMPARE(ActionSheet::visibleSheets().size(), 1);
        ActionSheet *sheet = ActionSheet::visibleSheets().at(0);
        QCOMPARE(sheet->buttonTitles(), QStringList({"微信", "复制", "取消"}));
        // A plain click: a window-level mouse click would run the queued outcome as well.
        QPushButton *button = buttonTitled(sheet, choice);
        QVERIFY(button);
        button->click();
        // The outcome comes after the share itself; a cancel has nothing to wait for.
        QCOMPARE(seen, states.mid(0, 1));
        QTRY_COMPARE(seen, states);
        QCOMPARE(QApplication::clipboard()->text(), clipboard);
    }

    void ctrlArrowsTurnThePhone()
    {
        Page *page = showRootPage();
        QVERIFY(page);
        // The window must be active for its key events to be handled as shortcuts.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QStringList heard;
        QObject observer;
        // The observer is a stack QObject, so it lives only as long as this test; each notice
        // records Device::orientation() as a number.
        NotificationCenter::defaultCenter().addObserver(&observer, Device::OrientationDidChange,
                                                        [&](const QVariantMap &) {
                                                            heard.append(QString::number(Device::orientation()));
                                                        });
        // The pages stay upright, and so does the window that shows them: nothing blank beside
        // the page, nothing of it cut off at the foot.
        QTest::keyClick(m_window.get(), Qt::Key_Left, Qt::ControlModifier);
        // One notice per turn, and the window keeps its 375×667 size.
        QCOMPARE(heard, QStringList({"3"}));
        QCOMPARE(m_window->size(), QSize(375, 667));
        QCOMPARE(page->geometry(), m_window->rect());
        QTest::keyClick(m_window.get(), Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(heard, QStringList({"3", "4"}));
        QCOMPARE(m_window->size(), QSize(375, 667));
        QCOMPARE(page->geometry(), m_window->rect());
        QTest::keyClick(m_window.get(), Qt::Key_Up, Qt::ControlModifier);
        // Already upright, so the second Ctrl+Up sends no notice.
        QTest::keyClick(m_window.get(), Qt::Key_Up, Qt::ControlModifier); // already upright: no news
        QCOMPARE(heard, QStringList({"3", "4", "1"}));
        QCOMPARE(m_window->size(), QSize(375, 667));
        // Without Ctrl an arrow is not a turn.
        QTest::keyClick(m_window.get(), Qt::Key_Left); // a plain arrow turns nothing
        QCOMPARE(heard.size(), 3);
    }

    // The bar's clock keeps to the minute on its own: it is drawn again as each minute begins,
    // with nothing else on the window moving.
    void statusBarClockKeepsToTheMinute()
    {
        // 30 seconds into a minute, so the clock shows that minute.
        Clock::setNow(QDateTime(QDate(2026, 12, 12), QTime(12, 19, 30)));
        QVERIFY(showRootPage());
        QTRY_COMPARE(m_window->statusBarClock(), QStringLiteral("12:19"));
        // 200 ms after a new minute begins; the bar changes without anything else being touched.
        Clock::setNow(QDateTime(QDate(2026, 12, 12), QTime(12, 20, 0, 200)));
        QTRY_COMPARE(m_window->statusBarClock(), QStringLiteral("12:20"));
        // A jump of several minutes still shows the current minute, not one step at a time.
        Clock::setNow(QDateTime(QDate(2026, 12, 12), QTime(12, 25, 1)));
        QTRY_COMPARE(m_window->statusBarClock(), QStringLiteral("12:25"));
    }

    void statusBarFollowsTheLastRequest()
    {
        QVERIFY(showRootPage());
        QVERIFY(!m_window->isStatusBarHidden());
        // Hidden with a fade; the state reads hidden at once.
        m_window->setStatusBarHidden(true, true);
        QVERIFY(m_window->isStatusBarHidden());
        // Shown again before the fade is over: it stays.
        m_window->setStatusBarHidden(false, false);
        QVERIFY(!m_window->isStatusBarHidden());
        // The fade's time at the test's time scale, plus 50 ms of margin.
        QTest::qWait(MainQueue::scaledMilliseconds(0.25) + 50);
        QVERIFY(!m_window->isStatusBarHidden());
        m_window->setStatusBarHidden(true, true);
        // Hidden again with a fade, and it stays hidden after the same wait.
        QTRY_VERIFY(m_window->isStatusBarHidden());
        QTest::qWait(MainQueue::scaledMilliseconds(0.25) + 50);
        QVERIFY(m_window->isStatusBarHidden());
    }
};

// Builds the QApplication the widgets need and runs every private slot, calling init and cleanup
// around each one.
QTEST_MAIN(TestPages)
#include "tst_pages.moc"
