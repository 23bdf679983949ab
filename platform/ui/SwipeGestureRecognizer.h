#pragma once

#include "GestureRecognizer.h"

#include <QElapsedTimer>
#include <QPointF>
#include <functional>

// A quick sweep of the finger in one direction over a view or anything inside it. It only
// watches: the touches still go where they would go. A sweep along a horizontal slider is the
// slider's.
class SwipeGestureRecognizer : public GestureRecognizer
{
    Q_OBJECT
public:
    enum class Direction { Right, Left };
    SwipeGestureRecognizer(Direction direction, std::function<void()> action, QObject *parent = nullptr);

    Direction direction() const { return m_direction; }

    // How far and how fast a sweep must go.
    static constexpr double MinimumPoints = 60;
    static constexpr qint64 MaximumMs = 600;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Direction m_direction;
    std::function<void()> m_action;
    QPointF m_start;
    QElapsedTimer m_clock;
    bool m_tracking = false;
};
