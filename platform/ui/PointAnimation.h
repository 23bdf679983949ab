#pragma once

#include <QEasingCurve>
#include <QPointF>
#include <functional>

class QAbstractAnimation;
class QObject;
class QVariantAnimation;

// Moves a point (a content offset, a view's centre) from `from` to `to` over `seconds`, before
// MainQueue's time scale, handing each step to `apply`; `arrived` runs once `to` is applied.
// With no time to take or no way to go, both happen at once and nullptr is returned; else the
// animation under way, owned by `owner` (its handlers too: disconnecting `owner` silences them),
// gone once it stops.
QVariantAnimation *animatePoint(QObject *owner, const QPointF &from, const QPointF &to, double seconds,
                                QEasingCurve::Type curve, std::function<void(const QPointF &)> apply,
                                std::function<void()> arrived);

// Stops an animation (nothing when there is none). Qt takes an animation on only in the pass
// after its start; one stopped before then, as another one ends, leaves Qt's animation timer
// ticking for good with nothing to animate (its own stop was put off for the newcomer). A
// moment's animation started after it sets the timer right.
void stopAnimation(QAbstractAnimation *animation);
