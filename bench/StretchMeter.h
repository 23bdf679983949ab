#pragma once

// How long the main thread could not answer: the longest gap between ticks of a 1 ms timer.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class StretchMeter : public QObject
{
public:
    StretchMeter()
    {
        m_tick.setTimerType(Qt::PreciseTimer);
        m_tick.setInterval(1);
        connect(&m_tick, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = qMax(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_tick.start();
    }
    double longestMs() const { return m_longest / 1e6; }
    double elapsedMs() const { return m_clock.nsecsElapsed() / 1e6; }

private:
    QTimer m_tick;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};
