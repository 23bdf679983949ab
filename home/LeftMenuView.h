#pragma once

#include "LeftMenuViewDelegate.h"
#include "View.h"
#include "WeakRef.h"

#include <QPointF>
#include <QPointer>
#include <functional>

class QEvent;
class QMouseEvent;
class QVariantAnimation;

// A tap on a view or anything inside it. While attached, a recognised tap is taken from the
// view under the finger; a tap on a button inside stays the button's. While detached it sees
// nothing.
class TapGestureRecognizer : public QObject
{
    Q_OBJECT
public:
    using Action = std::function<void(TapGestureRecognizer *)>;
    explicit TapGestureRecognizer(Action action, QObject *parent = nullptr);
    ~TapGestureRecognizer() override;

    void attach(QWidget *view);
    void detach();
    QWidget *view() const { return m_view; }
    bool isAttached() const { return m_view != nullptr; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Action m_action;
    QPointer<QWidget> m_view;
    QPointer<QWidget> m_pressed;
    QPointF m_start;
    bool m_tracking = false;
    bool m_cancelling = false;
};

// A drag across a view or anything inside it: begins once the finger has moved a few points,
// reports every move with the translation since the press (or since the last reset) and ends
// when the finger lifts.
class PanGestureRecognizer : public QObject
{
    Q_OBJECT
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled };
    using Action = std::function<void(PanGestureRecognizer *)>;
    explicit PanGestureRecognizer(Action action, QObject *parent = nullptr);
    ~PanGestureRecognizer() override;

    void attach(QWidget *view);
    void detach();
    QWidget *view() const { return m_view; }
    bool isAttached() const { return m_view != nullptr; }

    State state() const { return m_state; }
    // Views here are not rotated or scaled: a translation is the same in every view.
    QPointF translationInView(const QWidget *view) const;
    void setTranslationInView(const QPointF &translation, const QWidget *view);

    // Reports one update as the finger would: the translation since the last reset and the
    // state (tests drive whole drags with it).
    void simulate(State state, const QPointF &translation);

    static constexpr double SlopPoints = 10;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void report(State state);

    Action m_action;
    QPointer<QWidget> m_view;
    State m_state = State::Possible;
    QPointF m_translation;
    QPointF m_last;
    QPointF m_start;
    bool m_tracking = false;
    bool m_cancelling = false;
};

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
