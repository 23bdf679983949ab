/*
 * Keeps a stack of pages of which only the top one is shown, and moves between them by push,
 * replace and pop. Each change edits the stack first and then calls transition(), which tells the
 * leaving and arriving pages that they will go and come. It stores the rest (showing, hiding,
 * did-appear and did-disappear calls, deleting removed pages) in m_finish. finishTransition() runs
 * that work either at once or when the slide ends, and every new transition first runs the
 * previous one's, so at most one change is pending.
 */
#include "NavigationController.h"

#include "MainQueue.h"
#include "PointAnimation.h"

#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

NavigationController::NavigationController(Page *rootPage, QWidget *parent)
    : Page(parent)
{
    setObjectName(QStringLiteral("NavigationController"));
    if (rootPage) {
        rootPage->setParent(this);
        rootPage->setNavigationController(this);
        rootPage->setGeometry(rect());
        rootPage->hide();
        m_stack.append(rootPage);
    }
}

void NavigationController::showEvent(QShowEvent *event)
{
    Page::showEvent(event);
    // Only the first show brings the top page in; later shows of the stack leave its pages as they
    // were.
    if (m_appeared)
        return;
    m_appeared = true;
    loadViewIfNeeded();
    if (Page *top = topViewController()) {
        top->setGeometry(rect());
        top->loadViewIfNeeded();
        top->viewWillAppear(false);
        top->show();
        top->viewDidAppear(false);
    }
}

NavigationController::~NavigationController() = default;

QList<Page *> NavigationController::viewControllers() const
{
    QList<Page *> out;
    // Null entries are skipped, so the count, the top and the root come from live entries only.
    for (const auto &page : m_stack)
        if (page)
            out.append(page);
    return out;
}

Page *NavigationController::topViewController() const
{
    const QList<Page *> pages = viewControllers();
    return pages.isEmpty() ? nullptr : pages.last();
}

Page *NavigationController::rootViewController() const
{
    const QList<Page *> pages = viewControllers();
    return pages.isEmpty() ? nullptr : pages.first();
}

void NavigationController::finishTransition()
{
    stopAnimation(m_running);
    if (m_finish) {
        // Moved out and cleared before it runs, so a handler inside it that starts another
        // transition stores its own finish rather than running this one again.
        auto finish = std::move(m_finish);
        m_finish = nullptr;
        finish();
    }
}

void NavigationController::transition(Page *from, Page *to, bool push, bool animated, QList<Page *> removedPages)
{
    // A slide still under way is cut short and its pages put in their final places before this
    // change begins.
    finishTransition();
    // Before the stack is first shown nothing appears or disappears: the stack only changes,
    // and showing it brings in whatever page is on top then.
    if (!m_appeared) {
        // The new top is left alone; the page that left it is hidden, so the first show finds only
        // the top page visible.
        if (from && from != topViewController())
            from->hide();
        for (Page *page : removedPages) {
            page->setNavigationController(nullptr);
            page->hide();
            page->deleteLater();
        }
        return;
    }
    // A pushed page is built as it is pushed; a page uncovered by a pop builds its view (if it
    // has none yet) as it comes into sight, after the leaving page heard that it goes.
    if (to) {
        to->setGeometry(rect());
        if (push)
            to->loadViewIfNeeded();
        // Building the pushed page may push another over it (a login page): that push has
        // already brought its page in, and this one stays beneath, unseen, as does the page
        // it covers.
        if (push && topViewController() != to) {
            if (from && from->isVisible()) {
                from->viewWillDisappear(false);
                from->hide();
                from->viewDidDisappear(false);
            }
            return;
        }
    }
    if (from)
        from->viewWillDisappear(animated);
    if (to) {
        to->loadViewIfNeeded();
        to->viewWillAppear(animated);
    }

    // Held weakly: a page deleted before the finish runs is passed over rather than touched.
    QList<QPointer<Page>> removed;
    for (Page *page : removedPages)
        removed.append(page);
    m_finish = [from = QPointer<Page>(from), to = QPointer<Page>(to), animated, removed]() {
        if (to) {
            to->move(0, 0);
            to->show();
            to->raise();
        }
        if (from) {
            from->move(0, 0);
            from->hide();
            from->viewDidDisappear(animated);
        }
        if (to)
            to->viewDidAppear(animated);
        for (const QPointer<Page> &page : removed) {
            if (!page)
                continue;
            page->setNavigationController(nullptr);
            page->hide();
            page->deleteLater();
        }
    };

    const int ms = MainQueue::scaledMilliseconds(TransitionSeconds);
    // With no animation, or a scaled duration of zero, the finish runs now; a pop shows the
    // uncovered page first so that it is in place before the leaving one hides.
    if (!animated || !to || ms <= 0) {
        if (to && !push)
            to->show();
        finishTransition();
        return;
    }
    to->show();
    // A push slides the new page in over the old one, from x = width to 0 (at 320 wide, 320 → 0);
    // a pop slides the leaving page from 0 out to x = width, uncovering the page beneath, already
    // shown.
    QWidget *moving = push ? static_cast<QWidget *>(to) : static_cast<QWidget *>(from);
    if (push)
        to->raise();
    else if (from)
        from->raise();
    auto *animation = new QPropertyAnimation(moving, "pos", this);
    animation->setDuration(ms);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(push ? QPoint(width(), 0) : QPoint(0, 0));
    animation->setEndValue(push ? QPoint(0, 0) : QPoint(width(), 0));
    connect(animation, &QPropertyAnimation::finished, this, [this]() { finishTransition(); });
    m_running = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void NavigationController::pushHidingBar(Page *page, bool animated)
{
    setNavigationBarHidden(true);
    pushViewController(page, animated);
}

void NavigationController::pushViewController(Page *page, bool animated)
{
    // A null page, or one already on the stack, is ignored, so no page is ever on the stack twice.
    if (!page || m_stack.contains(page))
        return;
    Page *from = topViewController();
    page->setParent(this);
    page->setNavigationController(this);
    page->hide();
    m_stack.append(page);
    transition(from, page, true, animated, {});
}

void NavigationController::replaceTopViewController(Page *page, bool animated)
{
    Page *from = topViewController();
    // With only the root, or nothing, there is no top to replace and the page is pushed instead,
    // so the root is never replaced.
    if (!from || from == rootViewController()) {
        pushViewController(page, animated);
        return;
    }
    if (!page || m_stack.contains(page))
        return;
    page->setParent(this);
    page->setNavigationController(this);
    page->hide();
    m_stack.removeAll(from);
    m_stack.append(page);
    transition(from, page, true, animated, {from});
}

Page *NavigationController::popViewControllerAnimated(bool animated)
{
    const QList<Page *> pages = viewControllers();
    // The root is never popped: with fewer than two pages nothing changes and null is returned.
    if (pages.size() < 2)
        return nullptr;
    Page *top = pages.last();
    m_stack.removeAll(top);
    transition(top, pages.at(pages.size() - 2), false, animated, {top});
    return top;
}

QList<Page *> NavigationController::popToRootViewControllerAnimated(bool animated)
{
    const QList<Page *> pages = viewControllers();
    if (pages.size() < 2)
        return {};
    const QList<Page *> removed = pages.mid(1);
    // Every page but the root leaves; those between are hidden at once, and only the top slides
    // away to uncover the root.
    m_stack = {pages.first()};
    Page *top = pages.last();
    // Pages under the top one go without a show of their own.
    for (Page *page : removed)
        if (page != top)
            page->hide();
    transition(top, pages.first(), false, animated, removed);
    return removed;
}

QList<Page *> NavigationController::popToViewController(Page *page, bool animated)
{
    const QList<Page *> pages = viewControllers();
    const qsizetype index = pages.indexOf(page);
    // A page not on the stack, or already on top, pops nothing.
    if (index < 0 || index == pages.size() - 1)
        return {};
    const QList<Page *> removed = pages.mid(index + 1);
    for (Page *gone : removed)
        m_stack.removeAll(gone);
    Page *top = pages.last();
    for (Page *gone : removed)
        if (gone != top)
            gone->hide();
    transition(top, page, false, animated, removed);
    return removed;
}

void NavigationController::resizeEvent(QResizeEvent *event)
{
    Page::resizeEvent(event);
    layoutTop();
}

void NavigationController::layoutTop()
{
    // Every page, hidden ones too, takes the stack's size, so a page uncovered later already fits.
    for (const auto &page : m_stack)
        if (page)
            page->resize(size());
}
