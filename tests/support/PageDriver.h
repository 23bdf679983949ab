#pragma once

// Drives a page the way a person uses it: real taps, drags and typing on named controls,
// alert buttons, the navigation stack, and bounded waits instead of sleeps. A typical test:
//
//     TestEnvironment env;
//     PortalStub portal;                 // plus a config.plist that points the app at it
//     QVERIFY(portal.replyFixture("document_news", "list_of_site", "document_news/list_of_site.json"));
//     PageDriver driver(PageDriver::Narrow, &portal);
//     QVERIFY(driver.openRoot(new DefaultGenV2));
//     QVERIFY(driver.waitForRequest("document_news", "list_of_site"));
//     QVERIFY(driver.tap("menuButton"));
//     QVERIFY(driver.tapRow("newsTable", {0, 2}));
//     QVERIFY(driver.waitForTopPage("NewsDetail"));
//     QCOMPARE(driver.stack(), QStringList({"DefaultGenV2", "NewsDetail"}));
//
// Actions (open, find, tap, drag, type, press) fail the running test with a message saying what
// was wrong and return false or null, so wrap them in QVERIFY. Waits only return false: a test
// may expect something not to happen.

#include "IndexPath.h"
#include "PortalStub.h"

#include <QMetaType>
#include <QPointF>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>

class ActionSheet;
class AlertView;
class CustomNavigationController;
class Page;
class PhoneWindow;
class TableView;

// A screen size in points and the system version that page geometry depends on.
struct ScreenClass
{
    QSize points;
    QString systemVersion;
    QString name() const; // "320x568 9.0", for data rows and screenshot names
    QString size() const; // "320x568"
};
Q_DECLARE_METATYPE(ScreenClass)

class PageDriver
{
public:
    using Where = std::source_location;

    inline static const ScreenClass Narrow{{320, 568}, QStringLiteral("9.0")};
    inline static const ScreenClass Wide{{375, 667}, QStringLiteral("9.0")};
    inline static const ScreenClass NarrowOld{{320, 480}, QStringLiteral("6.1")};
    // Data rows of a test run at both screen classes pages are shown at: a column "screen",
    // rows named by size.
    static void addScreenRows();

    // Sets the screen class at once, so pages built after this lay out for it. The portal, if
    // any, is the test's; it serves the request waits.
    explicit PageDriver(const ScreenClass &screen, PortalStub *portal = nullptr);
    // Closes the window and puts the default screen class back.
    ~PageDriver();
    PageDriver(const PageDriver &) = delete;
    PageDriver &operator=(const PageDriver &) = delete;

    // A phone window with the page as the root of a new navigation stack; true once the window
    // is on screen and the page's view is loaded. Opening again replaces the previous window.
    [[nodiscard]] bool openRoot(Page *page, Where where = Where::current());
    // The same with the page pushed onto a stack whose root is `root` (a blank "RootPage" when
    // null), for pages that behave differently when they can go back.
    [[nodiscard]] bool openPushed(Page *page, Page *root = nullptr, Where where = Where::current());

    PhoneWindow *window() const;
    CustomNavigationController *navigation() const;
    // Page names bottom to top (a page without an object name shows its class name).
    QStringList stack() const;
    Page *topPage() const;

    // The control with that object name: a visible one if any, else a hidden one. Fails with the
    // nearest names on screen when there is none.
    QWidget *find(const QString &name, Where where = Where::current());
    template <class T>
    T *find(const QString &name, Where where = Where::current());
    // Whether a visible control has that name; never fails.
    bool isShowing(const QString &name) const;

    // Press and lift at the centre of the control's visible part. The point must reach the
    // control: a hidden, off-screen or covered control fails.
    [[nodiscard]] bool tap(const QString &name, Where where = Where::current());
    [[nodiscard]] bool tap(QWidget *control, Where where = Where::current());
    // How the finger leaves the glass: still moving (a flick carries on at its speed) or after
    // resting in place (the content stays where the finger left it).
    enum class Lift { Moving, AtRest };
    // Presses in the control's visible part, back from its centre by half the move so that the
    // whole move stays on it where it can, and moves by `delta` points over
    // `durationMs` in steps of about a frame, then lifts. Dragging a scroll view's content
    // moves the content with the finger, so a delta of (0, -100) scrolls down.
    [[nodiscard]] bool drag(const QString &name, QPointF delta, int durationMs = 300, Lift lift = Lift::AtRest,
                            Where where = Where::current());
    [[nodiscard]] bool drag(QWidget *control, QPointF delta, int durationMs = 300, Lift lift = Lift::AtRest,
                            Where where = Where::current());
    // Scrolls the row into sight when it is not (as a person would first), then taps it.
    [[nodiscard]] bool tapRow(const QString &tableName, const IndexPath &indexPath, Where where = Where::current());
    [[nodiscard]] bool tapRow(TableView *table, const IndexPath &indexPath, Where where = Where::current());
    // Taps a text field or text view that is not focused yet, then types at the end of its
    // text: keys for printable ASCII and line breaks, an input method's commit for other text.
    [[nodiscard]] bool type(const QString &name, const QString &text, Where where = Where::current());
    [[nodiscard]] bool type(QWidget *field, const QString &text, Where where = Where::current());

    // The newest alert or action sheet on screen, or null.
    AlertView *alert() const;
    ActionSheet *sheet() const;
    // Taps a button of the newest alert (cancel first, index 0) or sheet (cancel last).
    [[nodiscard]] bool pressAlertButton(int index, Where where = Where::current());
    [[nodiscard]] bool pressAlertButton(const QString &title, Where where = Where::current());
    [[nodiscard]] bool pressSheetButton(int index, Where where = Where::current());
    [[nodiscard]] bool pressSheetButton(const QString &title, Where where = Where::current());

    // Waits, running the event loop, until the condition holds; false when the time is up.
    bool waitFor(const std::function<bool()> &condition, int timeoutMs = 5000);
    // Until that page is on top and its push or pop has finished.
    bool waitForTopPage(const QString &pageName, int timeoutMs = 5000);
    // Until the n-th request (from 1) of that mod and f reached the portal; it is returned.
    std::optional<RecordedRequest> waitForRequest(const QString &mod, const QString &f, int n = 1,
                                                  int timeoutMs = 5000);
    // Until no event has been delivered for `quietMs`: posted blocks, timers, animations and
    // answers that came in have all run. A timer due later than that, or a request still on
    // its way, is not waited for.
    bool waitForIdle(int quietMs = 50, int timeoutMs = 3000);

    // Renders the window into build/screens/<name>.png; returns the path.
    QString screenshot(const QString &name) const;

    // Why the last action failed; empty after one that worked.
    QString failure() const { return m_failure; }

private:
    bool fail(const QString &message, const Where &where);
    bool open(Page *root, Page *pushed, const Where &where);
    std::optional<QPoint> tapPoint(QWidget *control, const Where &where, QPoint shift = QPoint());
    bool pressButtonOf(QWidget *box, const QStringList &titles, int index, const char *kind, const Where &where);

    PortalStub *m_portal = nullptr;
    ScreenClass m_screen;
    std::unique_ptr<PhoneWindow> m_window;
    QPointer<CustomNavigationController> m_navigation;
    QString m_failure;
};

template <class T>
T *PageDriver::find(const QString &name, Where where)
{
    QWidget *control = find(name, where);
    if (!control)
        return nullptr;
    T *typed = qobject_cast<T *>(control);
    if (!typed) {
        fail(QStringLiteral("\"%1\" is a %2, not a %3")
                 .arg(name, QString::fromLatin1(control->metaObject()->className()),
                      QString::fromLatin1(T::staticMetaObject.className())),
             where);
    }
    return typed;
}

Q_DECLARE_METATYPE(PageDriver::Lift)
