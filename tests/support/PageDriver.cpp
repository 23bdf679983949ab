/*
 * Drives pages in tests as a finger and a keyboard would. It opens a page in a phone window under
 * a navigation controller, finds controls by object name and checks that they are visible and
 * uncovered before tapping, dragging or typing into them, and it presses the buttons of alerts and
 * action sheets. Each action clears `m_failure`; on failure it stores the message, reports it
 * through QTest::qFail at the caller's location and returns false or null. Each overload that
 * takes a name calls find() and then the overload that takes a widget. The screen size is
 * process-wide: each driver sets its own when made, and the destructor restores the newest
 * remaining driver's screen, or Wide.
 */
#include "PageDriver.h"

#include "ActionSheet.h"
#include "AlertView.h"
#include "CustomNavigationController.h"
#include "Device.h"
#include "PageTestKit.h"
#include "PhoneWindow.h"
#include "TableView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QWindow>
#include <algorithm>

namespace {

// About one frame of a touch screen: how often a moving finger reports.
constexpr int FingerStepMs = 16;
// Longer than the scroll views' 100 ms: they take the finger as resting and lift it without speed.
constexpr int RestMs = 150;

// The object name, or the class name when the widget is unnamed; used to list the navigation
// stack.
QString nameOf(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("nothing");
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

// Gives "\"name\" (Class)" for a named widget and "a Class" for an unnamed one.
QString describe(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("nothing");
    const QString className = QString::fromLatin1(widget->metaObject()->className());
    return widget->objectName().isEmpty() ? QStringLiteral("a %1").arg(className)
                                          : QStringLiteral("\"%1\" (%2)").arg(widget->objectName(), className);
}

// What a finger landed on instead: the widget, and the named view it belongs to.
QString describeHit(const QWidget *hit)
{
    // A null or named widget is described alone; otherwise the first named ancestor is added, e.g.
    // an unnamed QLabel inside a QPushButton named "Login" gives "a QLabel in \"Login\"
    // (QPushButton)".
    if (!hit || !hit->objectName().isEmpty())
        return describe(hit);
    for (const QWidget *owner = hit->parentWidget(); owner; owner = owner->parentWidget()) {
        if (!owner->objectName().isEmpty())
            return QStringLiteral("%1 in %2").arg(describe(hit), describe(owner));
    }
    return describe(hit);
}

// Levenshtein distance kept in one rolling row of b.size() + 1 cells; for example "tap" and "top"
// give 1.
int editDistance(const QString &a, const QString &b)
{
    QList<int> row(b.size() + 1);
    for (int j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (int i = 1; i <= a.size(); ++i) {
        // `diagonal` holds the previous row's value at j - 1, saved before that cell is
        // overwritten.
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            // Deletion, insertion or substitution, whichever costs least; a matching character
            // costs nothing.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The part of the widget that its ancestors do not clip away, in its window's coordinates.
QRect visibleRect(const QWidget *widget)
{
    const QWidget *window = widget->window();
    // The window's own rect already starts at the origin; any other widget is mapped into window
    // coordinates.
    QRect rect = widget == window ? widget->rect() : QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (const QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        // Each ancestor up to the window clips the rect, so a widget scrolled outside its parent
        // ends up with an empty rect.
        rect &= parent == window ? parent->rect() : QRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
        if (parent == window)
            break;
    }
    return rect;
}

bool isTextInput(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget)
           || qobject_cast<const QPlainTextEdit *>(widget);
}

void moveCursorToEnd(QWidget *field)
{
    // Typed text is added after whatever the field holds, wherever the focusing tap left the
    // cursor.
    if (auto *line = qobject_cast<QLineEdit *>(field))
        line->end(false);
    else if (auto *text = qobject_cast<QTextEdit *>(field))
        text->moveCursor(QTextCursor::End);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(field))
        plain->moveCursor(QTextCursor::End);
}

}

QString ScreenClass::name() const
{
    // For example, points of 375x667 and a systemVersion of "10.3" give "375x667 10.3".
    return size() + QLatin1Char(' ') + systemVersion;
}

QString ScreenClass::size() const
{
    return QStringLiteral("%1x%2").arg(points.width()).arg(points.height());
}

void PageDriver::addScreenRows()
{
    // One data row per screen class, named by its size, so a data-driven test runs once on Narrow
    // and once on Wide.
    QTest::addColumn<ScreenClass>("screen");
    for (const ScreenClass &screen : {Narrow, Wide})
        QTest::newRow(qPrintable(screen.size())) << screen;
}

namespace {
// The drivers alive, oldest first. The screen is the newest one's: a driver made to replace
// another (`driver = std::make_unique<PageDriver>(...)`) is made before the old one goes, and the
// old one's going must not take its screen away.
QList<const PageDriver *> &liveDrivers()
{
    static QList<const PageDriver *> drivers;
    return drivers;
}
}

// The driver is registered before the screen is set, so the newest driver's screen is the one in
// force.
PageDriver::PageDriver(const ScreenClass &screen, PortalStub *portal)
    : m_portal(portal), m_screen(screen)
{
    liveDrivers().append(this);
    PageTestKit::useScreen(screen.points, screen.systemVersion);
}

PageDriver::~PageDriver()
{
    // The window goes first, while this driver's screen still applies.
    m_window.reset();
    liveDrivers().removeOne(this);
    // For example, driver A on Narrow is replaced by B on Wide: B is made first, so when A goes B
    // is last in the list and Wide stays.
    const ScreenClass &screen = liveDrivers().isEmpty() ? Wide : liveDrivers().last()->m_screen;
    PageTestKit::useScreen(screen.points, screen.systemVersion);
}

bool PageDriver::fail(const QString &message, const Where &where)
{
    // The message is kept for the caller to read, and qFail marks the test failed at the caller's
    // file and line; the caller must still return on the false result.
    m_failure = message;
    QTest::qFail(qPrintable(message), where.file_name(), int(where.line()));
    return false;
}

bool PageDriver::openRoot(Page *page, Where where)
{
    return open(page, nullptr, where);
}

bool PageDriver::openPushed(Page *page, Page *root, Where where)
{
    if (!page)
        return fail(QStringLiteral("no page to push"), where);
    // Without a root, a blank page named "RootPage" sits under the pushed page.
    if (!root) {
        root = new Page;
        root->setObjectName(QStringLiteral("RootPage"));
    }
    return open(root, page, where);
}

bool PageDriver::open(Page *root, Page *pushed, const Where &where)
{
    m_failure.clear();
    // The earlier window and everything in it is destroyed before a new one is made.
    m_window.reset();
    if (!root)
        return fail(QStringLiteral("no page to open"), where);
    // The window covers the screen size that the driver's screen class set.
    m_window = std::make_unique<PhoneWindow>(QRect(QPoint(0, 0), Device::screenSize()));
    auto *navigation = new CustomNavigationController(root);
    m_navigation = navigation;
    m_window->setRootPage(navigation);
    navigation->view();
    m_window->makeKeyAndVisible();
    // Pages are pushed or checked only once the window is on screen.
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        return fail(QStringLiteral("the phone window never came on screen"), where);
    // Pushed onto a stack already on screen, so the root page has appeared and disappears.
    if (pushed)
        navigation->pushViewController(pushed, false);
    // QPointer turns a page deleted while posted events run into null instead of a dangling
    // pointer.
    QPointer<Page> opened = pushed ? pushed : root;
    // Posted events run now, so the push and the page's loading have happened before the stack is
    // checked.
    QCoreApplication::sendPostedEvents();
    if (!opened || !opened->isViewLoaded() || !navigation->viewControllers().contains(opened.data()))
        return fail(QStringLiteral("the page did not stay on the stack; stack: %1").arg(stack().join(u", ")), where);
    return true;
}

PhoneWindow *PageDriver::window() const
{
    return m_window.get();
}

CustomNavigationController *PageDriver::navigation() const
{
    return m_navigation.data();
}

QStringList PageDriver::stack() const
{
    QStringList names;
    if (m_navigation) {
        for (const Page *page : m_navigation->viewControllers())
            names.append(nameOf(page));
    }
    return names;
}

Page *PageDriver::topPage() const
{
    return m_navigation ? m_navigation->topViewController() : nullptr;
}

QWidget *PageDriver::find(const QString &name, Where where)
{
    m_failure.clear();
    // The phone window is searched first, then any other visible top-level window.
    QList<QWidget *> roots;
    if (m_window)
        roots.append(m_window.get());
    // Alerts shown while no phone window is key have a window of their own.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top != m_window.get() && top->isVisible())
            roots.append(top);
    }
    QWidget *hidden = nullptr;
    QStringList names;
    for (QWidget *root : roots) {
        // The root is put in front of its children so that it can match by itself.
        QList<QWidget *> all = root->findChildren<QWidget *>();
        all.prepend(root);
        for (QWidget *widget : all) {
            // A visible match is returned at once; the first hidden one is kept as a fallback, so
            // the caller still gets the widget and tapPoint reports it as hidden.
            if (widget->objectName() == name) {
                if (widget->isVisible())
                    return widget;
                if (!hidden)
                    hidden = widget;
            }
            const QString other = widget->objectName();
            // Distinct names are collected for suggestions, skipping unnamed widgets and Qt's own
            // "qt_" names.
            if (!other.isEmpty() && !other.startsWith(QLatin1String("qt_")) && !names.contains(other))
                names.append(other);
        }
    }
    if (hidden)
        return hidden;

    const QString wanted = name.toLower();
    // Names are sorted by case-insensitive edit distance to the wanted one, with ties kept in the
    // order found, and at most five are shown; asking for "loginButon" lists "loginButton", at
    // distance 1, first.
    std::stable_sort(names.begin(), names.end(), [&wanted](const QString &a, const QString &b) {
        return editDistance(wanted, a.toLower()) < editDistance(wanted, b.toLower());
    });
    const QString nearest = names.isEmpty() ? QStringLiteral("none") : names.mid(0, 5).join(u", ");
    const Page *top = topPage();
    fail(QStringLiteral("no control named \"%1\" (top page %2); nearest names: %3")
             .arg(name, top ? QStringLiteral("\"%1\"").arg(nameOf(top)) : QStringLiteral("none"), nearest),
         where);
    return nullptr;
}

bool PageDriver::isShowing(const QString &name) const
{
    // Any visible top-level window, or any visible widget under one, with that name counts;
    // nothing is reported when none is found.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        if (top->objectName() == name)
            return true;
        const QList<QWidget *> found = top->findChildren<QWidget *>(name);
        if (std::any_of(found.cbegin(), found.cend(), [](const QWidget *w) { return w->isVisible(); }))
            return true;
    }
    return false;
}

std::optional<QPoint> PageDriver::tapPoint(QWidget *control, const Where &where, QPoint shift)
{
    // Whatever was posted before the finger comes (a layout, a show) has happened on screen.
    QCoreApplication::sendPostedEvents();
    if (!control->isVisible()) {
        fail(QStringLiteral("%1 is hidden").arg(describe(control)), where);
        return std::nullopt;
    }
    // The finger point is chosen only inside what the ancestors leave visible.
    const QRect visible = visibleRect(control);
    if (visible.isEmpty()) {
        fail(QStringLiteral("%1 is off screen").arg(describe(control)), where);
        return std::nullopt;
    }
    // From the centre, moved by `shift` as far as the visible part allows (a few points in).
    const QRect inside = visible.adjusted(4, 4, -4, -4).isValid() ? visible.adjusted(4, 4, -4, -4) : visible;
    // Worked through: a visible rect of 100x40 at the origin has its centre at (49, 19) and an
    // inset of (4, 4) to (95, 35), so a shift of (-200, 0) lands at (4, 19).
    const QPoint wanted = visible.center() + shift;
    const QPoint at(std::clamp(wanted.x(), inside.left(), inside.right()),
                    std::clamp(wanted.y(), inside.top(), inside.bottom()));
    QWidget *window = control->window();
    // childAt gives the deepest widget at that point; only the control or one of its descendants
    // counts as a hit, and anything else means the control is covered.
    QWidget *hit = window->childAt(at);
    if (!hit)
        hit = window;
    if (hit != control && !control->isAncestorOf(hit)) {
        fail(QStringLiteral("%1 is covered by %2 at (%3, %4)")
                 .arg(describe(control), describeHit(hit))
                 .arg(at.x())
                 .arg(at.y()),
             where);
        return std::nullopt;
    }
    return at;
}

bool PageDriver::tap(const QString &name, Where where)
{
    QWidget *control = find(name, where);
    return control && tap(control, where);
}

bool PageDriver::tap(QWidget *control, Where where)
{
    m_failure.clear();
    if (!control)
        return fail(QStringLiteral("no control to tap"), where);
    const std::optional<QPoint> at = tapPoint(control, where);
    if (!at)
        return false;
    // The press and release go to the window at window coordinates, so they reach whatever lies at
    // that point, which the covering check has just shown to be the control.
    QWindow *window = control->window()->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, *at);
    QTest::mouseRelease(window, Qt::LeftButton, {}, *at);
    return true;
}

bool PageDriver::drag(const QString &name, QPointF delta, int durationMs, Lift lift, Where where)
{
    QWidget *control = find(name, where);
    return control && drag(control, delta, durationMs, lift, where);
}

bool PageDriver::drag(QWidget *control, QPointF delta, int durationMs, Lift lift, Where where)
{
    m_failure.clear();
    if (!control)
        return fail(QStringLiteral("no control to drag"), where);
    // The finger starts back from the centre by half the move, as a person starts a long swipe
    // near the edge it moves away from.
    const QPoint move = delta.toPoint();
    // Starting half the move back from the centre centres the drag on the control; a delta of (0,
    // -300) starts 150 below the centre (clamped inside the visible part) and ends 300 above the
    // start.
    const std::optional<QPoint> start = tapPoint(control, where, -move / 2);
    if (!start)
        return false;
    const QPoint end = *start + move;
    QWidget *surface = control->window();
    // A drag whose end falls outside the window fails before any press is sent.
    if (!surface->rect().contains(end)) {
        return fail(QStringLiteral("a drag of %1 by (%2, %3) from (%4, %5) leaves the screen")
                        .arg(describe(control))
                        .arg(move.x())
                        .arg(move.y())
                        .arg(start->x())
                        .arg(start->y()),
                    where);
    }
    QWindow *window = surface->windowHandle();
    // At least two moves, one per finger report otherwise; 300 ms gives 300 / 16 = 18 moves.
    const int steps = std::max(2, durationMs / FingerStepMs);
    QTest::mousePress(window, Qt::LeftButton, {}, *start);
    // The scroll views measure the finger's speed by the clock, so the moves take real time.
    QElapsedTimer clock;
    clock.start();
    for (int i = 1; i <= steps; ++i) {
        // Move i is due at durationMs * i / steps ms after the press, and the wait catches up with
        // the clock, so the drag lasts about durationMs however long event handling takes; the
        // last move lands exactly on the end.
        const qint64 due = qint64(durationMs) * i / steps;
        if (clock.elapsed() < due)
            QTest::qWait(int(due - clock.elapsed()));
        QTest::mouseMove(window, *start + move * i / steps, durationMs / steps);
    }
    // Resting longer than the scroll views' threshold makes the lift carry no speed; with any
    // other Lift the release follows the last move at once.
    if (lift == Lift::AtRest)
        QTest::qWait(RestMs);
    QTest::mouseRelease(window, Qt::LeftButton, {}, end);
    return true;
}

bool PageDriver::tapRow(const QString &tableName, const IndexPath &indexPath, Where where)
{
    auto *table = find<TableView>(tableName, where);
    return table && tapRow(table, indexPath, where);
}

bool PageDriver::tapRow(TableView *table, const IndexPath &indexPath, Where where)
{
    m_failure.clear();
    if (!table)
        return fail(QStringLiteral("no table to tap"), where);
    // A negative section counts as having no rows, so every row index in it fails.
    const int rows = indexPath.section >= 0 ? table->numberOfRowsInSection(indexPath.section) : 0;
    if (indexPath.row < 0 || indexPath.row >= rows) {
        return fail(QStringLiteral("%1 has %2 rows in section %3, no row %4")
                        .arg(describe(table))
                        .arg(rows)
                        .arg(indexPath.section)
                        .arg(indexPath.row),
                    where);
    }
    const QRectF row = table->rectForRowAtIndexPath(indexPath);
    // The shown part of the table in content coordinates; a row not wholly inside it, or one
    // without a cell, is scrolled to without animation and its layout is flushed.
    const QRectF shown(table->contentOffset(), QSizeF(table->size()));
    if (!table->cellForRowAtIndexPath(indexPath) || !shown.contains(row)) {
        table->scrollToRowAtIndexPath(indexPath, false);
        QCoreApplication::sendPostedEvents();
    }
    TableViewCell *cell = table->cellForRowAtIndexPath(indexPath);
    if (!cell) {
        return fail(QStringLiteral("%1 shows no row %2.%3 even scrolled to it")
                        .arg(describe(table))
                        .arg(indexPath.section)
                        .arg(indexPath.row),
                    where);
    }
    // Tapping the cell still checks that it is visible and uncovered.
    return tap(cell, where);
}

bool PageDriver::type(const QString &name, const QString &text, Where where)
{
    QWidget *field = find(name, where);
    return field && type(field, text, where);
}

bool PageDriver::type(QWidget *field, const QString &text, Where where)
{
    m_failure.clear();
    if (!field)
        return fail(QStringLiteral("no field to type into"), where);
    if (!isTextInput(field))
        return fail(QStringLiteral("%1 takes no typing").arg(describe(field)), where);
    // A field without focus in its window is tapped first, and a failed tap ends the typing.
    if (field->window()->focusWidget() != field && !tap(field, where))
        return false;
    moveCursorToEnd(field);

    // Text an input method would give: everything but printable ASCII and line breaks.
    QString composed;
    auto commit = [&]() {
        if (composed.isEmpty())
            return;
        QInputMethodEvent event;
        event.setCommitString(composed);
        QCoreApplication::sendEvent(field, &event);
        composed.clear();
    };
    // For example "café!" sends clicks for c, a and f, commits "é" as one input method event, then
    // clicks "!"; a tab or other control character, apart from a line break, goes as committed
    // text too.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n') {
            commit();
            QTest::keyClick(field, Qt::Key_Return);
        } else if (u >= 0x20 && u < 0x7f) {
            commit();
            QTest::keyClick(field, char(u));
        } else {
            composed.append(c);
        }
    }
    commit();
    return true;
}

AlertView *PageDriver::alert() const
{
    // The last alert that visibleAlerts lists, or null when none is visible.
    const QList<AlertView *> alerts = AlertView::visibleAlerts();
    return alerts.isEmpty() ? nullptr : alerts.last();
}

ActionSheet *PageDriver::sheet() const
{
    const QList<ActionSheet *> sheets = ActionSheet::visibleSheets();
    return sheets.isEmpty() ? nullptr : sheets.last();
}

bool PageDriver::pressButtonOf(QWidget *box, const QStringList &titles, int index, const char *kind,
                               const Where &where)
{
    if (!box)
        return fail(QStringLiteral("no %1 on screen").arg(QLatin1String(kind)), where);
    // Only push buttons that are direct children count, in the order findChildren gives; their
    // number must equal the title count so that an index maps titles to buttons by position.
    const QList<QPushButton *> buttons = box->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly);
    if (index < 0 || index >= buttons.size() || buttons.size() != titles.size()) {
        return fail(QStringLiteral("the %1 has no button %2; its buttons: %3")
                        .arg(QLatin1String(kind))
                        .arg(index)
                        .arg(titles.join(u", ")),
                    where);
    }
    return tap(buttons.at(index), where);
}

bool PageDriver::pressAlertButton(int index, Where where)
{
    m_failure.clear();
    AlertView *shown = alert();
    // With no alert the titles are empty and pressButtonOf reports that no alert is on screen.
    return pressButtonOf(shown, shown ? shown->buttonTitles() : QStringList(), index, "alert", where);
}

bool PageDriver::pressAlertButton(const QString &title, Where where)
{
    m_failure.clear();
    AlertView *shown = alert();
    // A shown alert without that title fails with its titles listed; with no alert the index is -1
    // and pressButtonOf reports that none is on screen.
    if (shown && !shown->buttonTitles().contains(title)) {
        return fail(QStringLiteral("the alert has no button \"%1\"; its buttons: %2")
                        .arg(title, shown->buttonTitles().join(u", ")),
                    where);
    }
    return pressButtonOf(shown, shown ? shown->buttonTitles() : QStringList(),
                         shown ? int(shown->buttonTitles().indexOf(title)) : -1, "alert", where);
}

bool PageDriver::pressSheetButton(int index, Where where)
{
    m_failure.clear();
    ActionSheet *shown = sheet();
    return pressButtonOf(shown, shown ? shown->buttonTitles() : QStringList(), index, "action sheet", where);
}

bool PageDriver::pressSheetButton(const QString &title, Where where)
{
    m_failure.clear();
    ActionSheet *shown = sheet();
    // The same checks as for alerts, applied to the last visible action sheet.
    if (shown && !shown->buttonTitles().contains(title)) {
        return fail(QStringLiteral("the action sheet has no button \"%1\"; its buttons: %2")
                        .arg(title, shown->buttonTitles().join(u", ")),
                    where);
    }
    return pressButtonOf(shown, shown ? shown->buttonTitles() : QStringList(),
                         shown ? int(shown->buttonTitles().indexOf(title)) : -1, "action sheet", where);
}

bool PageDriver::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    return PageTestKit::waitFor(condition, timeoutMs);
}

bool PageDriver::waitForTopPage(const QString &pageName, int timeoutMs)
{
    return waitFor(
        [this, &pageName]() {
            const Page *top = topPage();
            // The top page must have that name, be visible and sit at the origin, which is where
            // it rests once its slide has ended.
            if (!top || nameOf(top) != pageName || !top->isVisible() || top->pos() != QPoint(0, 0))
                return false;
            // A page still sliding in or out is visible beside it until its transition ends.
            const QList<Page *> pages = m_navigation->findChildren<Page *>(Qt::FindDirectChildrenOnly);
            return std::none_of(pages.cbegin(), pages.cend(),
                                [top](const Page *page) { return page != top && page->isVisible(); });
        },
        timeoutMs);
}

std::optional<RecordedRequest> PageDriver::waitForRequest(const QString &mod, const QString &f, int n, int timeoutMs)
{
    // Without a portal stub this only warns and returns nothing, without failing the test.
    if (!m_portal) {
        qWarning("PageDriver: no portal stub was given to wait for %s/%s", qPrintable(mod), qPrintable(f));
        return std::nullopt;
    }
    return m_portal->waitForRequest(mod, f, n, timeoutMs);
}

bool PageDriver::waitForIdle(int quietMs, int timeoutMs)
{
    return PageTestKit::waitForIdle(quietMs, timeoutMs);
}

QString PageDriver::screenshot(const QString &name) const
{
    // Without a window there is nothing to capture, and an empty string comes back.
    return m_window ? PageTestKit::screenshot(m_window.get(), name) : QString();
}
