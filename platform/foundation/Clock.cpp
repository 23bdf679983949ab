/*
 * Gives the fixed time while one is set, else the real time; advance moves only a fixed clock.
 */
#include "Clock.h"

namespace {
QDateTime &fixedNow()
{
    static QDateTime fixed;
    return fixed;
}
}

QDateTime Clock::now()
{
    return fixedNow().isValid() ? fixedNow() : QDateTime::currentDateTime();
}

void Clock::setNow(const QDateTime &fixed)
{
    fixedNow() = fixed;
}

void Clock::advance(qint64 seconds)
{
    if (fixedNow().isValid())
        fixedNow() = fixedNow().addSecs(seconds);
}
