#pragma once

#include <QObject>
#include <QPointer>

class QEvent;
class QMouseEvent;
class QPointF;
class QWidget;

// What the tap, pan and swipe recognisers share: attached to a view, they watch the touches on
// that view and on anything inside it, so the whole application's events pass their filter.
// Detached, they see nothing.
class GestureRecognizer : public QObject
{
    Q_OBJECT
public:
    ~GestureRecognizer() override;

    void attach(QWidget *view);
    void detach();
    QWidget *view() const { return m_view; }
    bool isAttached() const { return m_view != nullptr; }

protected:
    explicit GestureRecognizer(QObject *parent);

    // Forgets a touch under way; called on detaching and when the touch is cancelled.
    virtual void reset() {}

    // Hands on each press, move and release on a widget while attached; the answer stops the
    // event there. None arrive while a press is being taken away.
    bool eventFilter(QObject *watched, QEvent *event) override;
    virtual bool mouseEvent(QWidget *widget, QMouseEvent *mouse);
    // Takes the press away from the widget, as a gesture that claims the touch does.
    void cancelPress(QWidget *pressed);

    // Whether the widget is the attached view or lies inside it.
    bool isWithinView(const QWidget *widget) const;
    static bool isMouseEvent(const QEvent *event);
    static bool beyondSlop(const QPointF &moved, double slop);

private:
    QPointer<QWidget> m_view;
    bool m_cancelling = false;
};
