#pragma once

#include <QString>

// Why the program does not start, said where the user sees it: on standard error and in the
// log, and, when there is a display, in a window too (started from the desktop entry, the
// program would otherwise just not appear).
class StartRefusal
{
public:
    // Whether the Qt platform by that name shows windows to anyone.
    static bool hasDisplay(const QString &platformName);
    // Says the message and returns the exit code (1), once the window, if any, is closed.
    static int refuse(const QString &message);
};
