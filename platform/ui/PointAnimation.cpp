/*
 * animatePoint drives a QVariantAnimation between two points, feeding apply each step, then
 * applying `to` and calling arrived; a zero scaled duration or no distance does both immediately.
 * stopAnimation stops one and, when stopped before its first tick, starts a one-millisecond
 * animation.
 */
#include "PointAnimation.h"

#include "MainQueue.h"

#include <QCoreApplication>
#include <QVariantAnimation>

QVariantAnimation *animatePoint(QObject *owner, const QPointF &from, const QPointF &to, double seconds,
                                QEasingCurve::Type curve, std::function<void(const QPointF &)> apply,
                                std::function<void()> arrived)
{
    const int ms = MainQueue::scaledMilliseconds(seconds);
    if (ms <= 0 || from == to) {
        apply(to);
        arrived();
        return nullptr;
    }
    auto *animation = new QVariantAnimation(owner);
    animation->setDuration(ms);
    animation->setEasingCurve(curve);
    animation->setStartValue(from);
    animation->setEndValue(to);
    QObject::connect(animation, &QVariantAnimation::valueChanged, owner,
                     [apply](const QVariant &value) { apply(value.toPointF()); });
    QObject::connect(animation, &QVariantAnimation::finished, owner, [apply, to, arrived]() {
        // `to` is applied once more before arrived, so arrived always follows a final apply of
        // `to`.
        apply(to);
        arrived();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

void stopAnimation(QAbstractAnimation *animation)
{
    if (!animation)
        return;
    // Must be read before stop() changes the state.
    const bool notTakenOnYet = animation->state() == QAbstractAnimation::Running && animation->currentTime() == 0;
    animation->stop();
    if (!notTakenOnYet || !QCoreApplication::instance())
        return;
    auto *moment = new QVariantAnimation(QCoreApplication::instance());
    moment->setStartValue(0);
    moment->setEndValue(1);
    moment->setDuration(1);
    moment->start(QAbstractAnimation::DeleteWhenStopped);
}
