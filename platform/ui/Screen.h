#pragma once

#include <QRectF>

// The screen classes that page geometry depends on: wide (more than 320 points across) or
// narrow, and a system of version 7 or later or an older one.
class Screen
{
public:
    static double width();
    static double height();
    static QRectF bounds();
    static bool isWide();     // width > 320
    static bool isSystem7();  // system version read as a float >= 7
    // One of three values by class: wide, narrow on system 7+, narrow on an older system.
    static double pick(double wide, double narrow7, double narrowOlder);

    static double statusBarHeight(); // 20 on system 7+, 0 before
    static double titleBarHeight();  // 44, 40, 35
    static double contentTop();      // status bar + title bar
};
