#pragma once

#include <QObject>
#include <functional>

// The main thread's queue: blocks posted from any thread run there, in order. Every delay and
// timer of the application goes through here.
class MainQueue
{
public:
    // Runs the block on the main thread after the current event has been handled. With a
    // context, the block is dropped when the context has been destroyed by then; posted from
    // another thread, the context must be alive at the call.
    static void post(std::function<void()> block, QObject *context = nullptr);
    // Runs the block on the main thread after the delay, dropped like post's when the context
    // has gone.
    static void postAfter(double seconds, std::function<void()> block, QObject *context = nullptr);
    // The delay in milliseconds that a wait of the given seconds takes now.
    static int scaledMilliseconds(double seconds);

    // Tests only: multiplies every delay (0.01 turns 5 s into 50 ms). The product never sets it.
    static void setTimeScale(double scale);
    static double timeScale();
};
