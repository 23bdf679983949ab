#pragma once

#include "GestureRecognizer.h"

#include <QPointF>
#include <QPointer>
#include <functional>

// A tap on a view or anything inside it. While attached, a recognised tap is taken from the
// view under the finger; a tap on a button inside stays the button's. While detached it sees
// nothing.
class TapGestureRecognizer : public GestureRecognizer
{
    Q_OBJECT
public:
    using Action = std::function<void(TapGestureRecognizer *)>;
    explicit TapGestureRecognizer(Action action, QObject *parent = nullptr);

protected:
    bool mouseEvent(QWidget *widget, QMouseEvent *mouse) override;
    void reset() override;

private:
    Action m_action;
    QPointer<QWidget> m_pressed;
    QPointF m_start;
    bool m_tracking = false;
};
