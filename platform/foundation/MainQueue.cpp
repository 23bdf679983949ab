#include "MainQueue.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cmath>

namespace {
std::atomic<double> g_scale{1.0};
}

void MainQueue::post(std::function<void()> block)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(block), Qt::QueuedConnection);
}

void MainQueue::postAfter(double seconds, std::function<void()> block, QObject *context)
{
    const int ms = scaledMilliseconds(seconds);
    QObject *receiver = context ? context : QCoreApplication::instance();
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
        // Timers belong to the main thread: hop there first.
        QPointer<QObject> guard(receiver);
        post([ms, guard, hasContext = context != nullptr, block = std::move(block)]() mutable {
            if (hasContext && !guard)
                return;
            QTimer::singleShot(ms, guard ? guard.data() : QCoreApplication::instance(), std::move(block));
        });
        return;
    }
    QTimer::singleShot(ms, receiver, std::move(block));
}

int MainQueue::scaledMilliseconds(double seconds)
{
    const double ms = seconds * 1000.0 * g_scale.load();
    if (!(ms > 0))
        return 0;
    return ms > 2e9 ? 2000000000 : int(std::llround(ms));
}

void MainQueue::setTimeScale(double scale)
{
    g_scale.store(scale > 0 ? scale : 1.0);
}

double MainQueue::timeScale()
{
    return g_scale.load();
}
