#pragma once

#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <functional>

class QMouseEvent;
class QVariantAnimation;
class QWebEngineView;
class QWidget;

// The finger on the page: a press is held back until it is known to be a tap (then the page
// gets the press and the release), a drag (the page is panned, the press never reaches it, so
// nothing is selected) or a long press (the page gets the press, and the rest of the touch).
// A lift while the finger still moves flicks the page on, as the program's scrollers do.
class WebViewFinger : public QObject
{
public:
    // `flickMs` gives how long a flick lasts, read at each flick.
    WebViewFinger(QWebEngineView *view, std::function<int()> flickMs);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Mode { Idle, Pressed, Dragging, Passing };

    void watch(QWidget *surface);
    bool press(QMouseEvent *event);
    bool move(QMouseEvent *event);
    bool release(QMouseEvent *event);
    void replay(QEvent::Type type, const QPointF &at);
    void pan(const QPointF &delta);
    void flick(const QPointF &travel);
    void stopFlick();

    QWebEngineView *m_view;
    std::function<int()> m_flickMs;
    QPointer<QWidget> m_surface;
    QPointer<QVariantAnimation> m_flick;
    QTimer m_longPress;
    QElapsedTimer m_clock;
    QPointF m_pressAt;
    QPointF m_last;
    QPointF m_velocity;
    Mode m_mode = Mode::Idle;
    bool m_replaying = false;
};
