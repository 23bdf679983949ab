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

void MainQueue::post(std::function<void()> block, QObject *context)
{
    // Queued on the application object rather than on the context, so that a context living
    // on another thread cannot carry the block off the main thread; the guard drops it instead.
    if (context) {
        block = [guard = QPointer<QObject>(context), block = std::move(block)]() {
            if (guard)
                block();
        };
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(block), Qt::QueuedConnection);
}

void MainQueue::postAfter(double seconds, std::function<void()> block, QObject *context)
{
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
        // Timers belong to the main thread: hop there first. The hop itself is dropped when
        // the context dies on the way, so the context is alive when the timer is set.
        post([seconds, context, block = std::move(block)]() mutable { postAfter(seconds, std::move(block), context); },
             context);
        return;
    }
    QTimer::singleShot(scaledMilliseconds(seconds), context ? context : QCoreApplication::instance(), std::move(block));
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
