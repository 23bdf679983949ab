#pragma once

#include "Page.h"

#include <QList>
#include <QPointer>

class QPropertyAnimation;

// A stack of pages, the first one its root. Pushing slides the new page in from the right,
// popping slides it out; both can go without animation. Popped pages are destroyed unless
// someone else took them. The stack has no bar of its own: pages draw their own title bars.
class NavigationController : public Page
{
    Q_OBJECT
public:
    explicit NavigationController(Page *rootPage, QWidget *parent = nullptr);
    ~NavigationController() override;

    void pushViewController(Page *page, bool animated);
    // What every page of the program does to open another: the phone's bar stays hidden.
    void pushHidingBar(Page *page, bool animated);
    // Pushes the page in place of the one on top, which leaves the stack (and goes) once the
    // push is over: back from the new page returns to the page beneath them both.
    void replaceTopViewController(Page *page, bool animated);
    Page *popViewControllerAnimated(bool animated);
    QList<Page *> popToRootViewControllerAnimated(bool animated);
    // Pops every page above `page`, which stays on top; nothing when it is not on the stack or
    // already on top. Returns the pages taken off.
    QList<Page *> popToViewController(Page *page, bool animated);

    QList<Page *> viewControllers() const;
    Page *topViewController() const;
    Page *rootViewController() const;

    // The phone's bar is never shown here; the flag is kept for pages that set it.
    void setNavigationBarHidden(bool hidden) { m_barHidden = hidden; }
    bool isNavigationBarHidden() const { return m_barHidden; }

    // Duration of the push and pop slides, in seconds before MainQueue's time scale.
    static constexpr double TransitionSeconds = 0.35;

protected:
    void resizeEvent(QResizeEvent *event) override;
    // The top page's view is loaded when the stack is first shown, as on the phone: the
    // controller's own view (and whatever its viewDidLoad builds) comes first.
    void showEvent(QShowEvent *event) override;

private:
    void layoutTop();
    void finishTransition();
    void transition(Page *from, Page *to, bool push, bool animated, QList<Page *> removed);

    QList<QPointer<Page>> m_stack;
    bool m_barHidden = true;
    bool m_appeared = false;
    QPointer<QPropertyAnimation> m_running;
    std::function<void()> m_finish;
};
