#pragma once

#include "LeftMenuViewDelegate.h"
#include "PanGestureRecognizer.h"
#include "TapGestureRecognizer.h"
#include "View.h"
#include "WeakRef.h"

#include <QPointF>
#include <QPointer>
#include <functional>

class QVariantAnimation;

// The slide-out container of the home page: it holds the page's content view and slides right
// by the menu's width to uncover the channel menu beneath, and back to cover it. While open, a
// tap on the content closes it; when asked for, a horizontal drag moves it with the finger and
// snaps it open or closed on release.
//
// The container is placed in the parent view, closed; positions are centres in the parent
// view's frame: closed at the parent's centre, open the menu's width (220 wide, 180 narrow) to
// the right of it, 20 points higher before system 7.
class LeftMenuView : public View
{
    Q_OBJECT
public:
    LeftMenuView(QWidget *contenView, QWidget *parentView, bool handlerPan);
    ~LeftMenuView() override;

    QPointer<QWidget> contenView;
    QPointer<QWidget> parentView;
    bool isOpen = false;
    // The last tap recogniser made by addTap; attached while open.
    QPointer<TapGestureRecognizer> tapGestureRecognizer;
    WeakRef<LeftMenuViewDelegate> delegate;

    void openOrClose();
    void handleTap(TapGestureRecognizer *recognizer);
    void handlePanOfThis(PanGestureRecognizer *recognizer);
    void addTap();
    void removeTap();

    QPointF openPointCenter() const { return m_openPointCenter; }
    QPointF closedPointCenter() const;
    QPointF center() const;
    // The drag recogniser, when the container was made with one.
    PanGestureRecognizer *panGestureRecognizer() const { return m_pan; }
    // Whether a slide has been asked for and has not completed yet.
    bool isAnimating() const { return m_pendingCompletions > 0; }

    static double MenuWidth(); // 220 wide, 180 narrow
    // Seconds of a slide and of the wait before it starts, before MainQueue's time scale.
    static constexpr double SlideSeconds = 0.5;
    static constexpr double SlideDelaySeconds = 0.01;

private:
    QPointF parentCenter() const;
    void setCenter(const QPointF &center);
    // Slides the centre to the target after the short delay; a slide asked for later replaces
    // this one, which then completes at once. `completion` runs when the slide completes.
    void slideTo(const QPointF &target, std::function<void()> completion);
    void finishedByState();

    QPointF m_openPointCenter;
    QPointer<PanGestureRecognizer> m_pan;
    QPointer<QVariantAnimation> m_animation;
    std::function<void()> m_completion;
    quint64 m_generation = 0;
    int m_pendingCompletions = 0;
};
