#pragma once

#include "GestureRecognizer.h"

#include <QPointF>
#include <functional>

// A drag across a view or anything inside it: begins once the finger has moved a few points,
// reports every move with the translation since the press (or since the last reset) and ends
// when the finger lifts.
class PanGestureRecognizer : public GestureRecognizer
{
    Q_OBJECT
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled };
    using Action = std::function<void(PanGestureRecognizer *)>;
    explicit PanGestureRecognizer(Action action, QObject *parent = nullptr);

    State state() const { return m_state; }
    // Views here are not rotated or scaled: a translation is the same in every view.
    QPointF translationInView(const QWidget *view) const;
    void setTranslationInView(const QPointF &translation, const QWidget *view);

    // Reports one update as the finger would: the translation since the last reset and the
    // state (tests drive whole drags with it).
    void simulate(State state, const QPointF &translation);

    static constexpr double SlopPoints = 10;

protected:
    bool mouseEvent(QWidget *widget, QMouseEvent *mouse) override;
    // A drag under way is cancelled.
    void reset() override;

private:
    void report(State state);

    Action m_action;
    State m_state = State::Possible;
    QPointF m_translation;
    QPointF m_last;
    QPointF m_start;
    bool m_tracking = false;
};
