/*
 * Reads the device's screen size and system version and derives page geometry from them: a width
 * over 320 counts as wide, and the title bar's height is picked by width first, then by system
 * version.
 */
#include "Screen.h"

#include "Device.h"

double Screen::width()
{
    return Device::screenSize().width();
}

double Screen::height()
{
    return Device::screenSize().height();
}

QRectF Screen::bounds()
{
    return QRectF(0, 0, width(), height());
}

bool Screen::isWide()
{
    return width() > 320;
}

bool Screen::isSystem7()
{
    return Device::systemVersionNumber() >= 7.0;
}

double Screen::pick(double wide, double narrow7, double narrowOlder)
{
    if (isWide())
        return wide;
    return isSystem7() ? narrow7 : narrowOlder;
}

double Screen::statusBarHeight()
{
    return isSystem7() ? 20 : 0;
}

double Screen::titleBarHeight()
{
    return pick(44, 40, 35);
}

double Screen::contentTop()
{
    return statusBarHeight() + titleBarHeight();
}
