/*
 * Makes a one-thread QThreadPool into a serial queue: async queues a block, sync queues one and
 * waits until it has run, and drain syncs an empty block.
 */
#include "SerialQueue.h"

#include <QThreadPool>
#include <future>

SerialQueue::SerialQueue(const QString &label)
    : m_label(label)
    , m_pool(std::make_unique<QThreadPool>())
{
    // One thread and a FIFO queue make the pool serial.
    m_pool->setMaxThreadCount(1);
    // A negative timeout keeps the idle thread instead of ending it.
    m_pool->setExpiryTimeout(-1);
    m_pool->setObjectName(label);
}

SerialQueue::~SerialQueue()
{
    m_pool->waitForDone();
}

void SerialQueue::async(std::function<void()> block)
{
    m_pool->start(std::move(block));
}

void SerialQueue::sync(std::function<void()> block)
{
    std::promise<void> done;
    auto future = done.get_future();
    m_pool->start([&]() {
        block();
        done.set_value();
    });
    future.wait();
}

void SerialQueue::drain()
{
    sync([] {});
}
