#pragma once

#include <QString>
#include <functional>
#include <memory>

class QThreadPool;

// A named queue that runs its blocks one after another on a thread of its own.
class SerialQueue
{
public:
    explicit SerialQueue(const QString &label);
    ~SerialQueue();
    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    QString label() const { return m_label; }
    void async(std::function<void()> block);
    // Runs the block on the queue and waits for it; called from a thread other than the queue's.
    void sync(std::function<void()> block);
    // Waits until every block queued so far has run.
    void drain();

private:
    QString m_label;
    std::unique_ptr<QThreadPool> m_pool;
};
