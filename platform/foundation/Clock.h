#pragma once

#include <QDateTime>

// Every "now" of the application. Tests can fix it.
class Clock
{
public:
    static QDateTime now();
    static void setNow(const QDateTime &fixed); // an invalid date returns to the real time
    static void advance(qint64 seconds);        // moves a fixed clock on
};
