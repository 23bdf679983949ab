#pragma once

#include <QElapsedTimer>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>

class QWidget;
class ScrollView;

// Watches the mouse over every scroll view: a press that moves far enough along an axis that
// some enclosing scroll view can move turns into that view's drag (the innermost one wins);
// the view under the finger then loses its press, as a tapped button does when the finger
// slides away.
//
// Qt sends the moves and the release of a press to the widget that took the press, and drops
// them once that widget is hidden (a row that scrolls away is). So a scroll view holds the
// mouse for the rest of the press once it drags, or once the pressed widget is hidden first.
class ScrollGesture : public QObject
{
    Q_OBJECT
public:
    static void install();
    static constexpr double SlopPoints = 8;

    // Takes the press away from the widget under the finger, as a tapped button loses its
    // touch when a gesture claims it: a release far away from everything.
    static void cancelPress(QWidget *pressed);

    // What the widget that took the press of a cancelled touch hears before its far-away
    // release: whoever would read that release as the end of a gesture (this one would throw
    // the content, a pan would end, the web view's finger would tap the page) forgets the touch
    // instead. A cancelled touch is neither a tap nor a release, and a drag stops where the
    // finger left it, without a throw.
    static constexpr QEvent::Type TouchCancelled = QEvent::Type(QEvent::User + 1);
    // Cancels the touch under way, as the phone does when an alert comes over it: the pressed
    // widget hears TouchCancelled and then loses its press (cancelPress), so a held button goes
    // back to normal without acting.
    static void cancelTouch(QWidget *pressed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pressedWidgetHidden(QWidget *hidden);
    void holdMouse(ScrollView *view);
    void letGoOfMouse();
    void forgetTouch();

    QPointer<QWidget> m_pressed;
    QPointer<ScrollView> m_active;
    QPointer<ScrollView> m_holding; // holds the mouse grab until the release
    QPointF m_start;
    quint64 m_pressTimestamp = 0;
    QPointF m_last;
    // Where the finger was lately, by the time since the press: the flick's speed is taken over
    // the last stretch of the drag, so that moves that arrive bunched up (a busy machine) do not
    // throw the content far beyond what the finger did.
    struct Sample
    {
        qint64 ms;
        QPointF at;
    };
    QList<Sample> m_recent;
    QPointF velocity() const;
    QElapsedTimer m_clock;
    static constexpr qint64 SpeedWindowMs = 100;
    bool m_tracking = false;
};
