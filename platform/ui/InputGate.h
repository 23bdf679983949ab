#pragma once

#include <QObject>
#include <QPointer>

class QMouseEvent;
class QWidget;

// Keeps the window beneath an alert out of reach: while one is up, no press, move, release,
// wheel or key reaches anything in its window but the newest alert (and its cover). A finger
// already down, the keyboard's focus and a control raised over the cover all stay out.
//
// The touch under way when an alert comes is cancelled, as the phone cancels it: whatever it
// pressed or dragged hears that it is over without a tap, a release or a throw (see
// ScrollGesture::cancelTouch), and the rest of it reaches nothing.
class InputGate : public QObject
{
public:
    // Starts following presses, so that the touch under way when an alert comes is known.
    static void install();
    // An alert came over that window: the gate goes before every other watcher of input and
    // the touch under way there is cancelled.
    static void alertCame(QWidget *window);

protected:
    bool eventFilter(QObject *target, QEvent *event) override;

private:
    InputGate() = default;
    static InputGate *shared();
    void follow(QObject *target, const QMouseEvent *mouse, bool passes);

    QPointer<QWidget> m_pressed; // the widget that took the press of the touch under way
    quint64 m_pressTimestamp = 0;
    bool m_cancelling = false; // the cancelled widget's own release is let through
};
