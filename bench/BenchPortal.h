#pragma once

// What the page benchmarks share: a window system (offscreen unless one is named), a count
// given on the command line, and a stub portal that a fresh configuration points at, the log
// quiet and the screen the wide phone's.
#include "Log.h"
#include "PageTestKit.h"
#include "PortalStub.h"
#include "TestEnvironment.h"

#include <QByteArray>
#include <QSize>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Before the application object is made.
inline void useOffscreenUnlessNamed()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The positive number after `option`, or `fallback`.
inline int countOption(int argc, char **argv, const char *option, int fallback)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], option) == 0)
            return std::max(1, std::atoi(argv[i + 1]));
    return fallback;
}

// Made after the application object.
struct BenchPortal
{
    TestEnvironment environment;
    PortalStub portal;
    bool ready = false;

    BenchPortal()
    {
        Log::setQuiet(true);
        PageTestKit::useScreen(QSize(375, 667), QStringLiteral("9.0"));
        ready = environment.usePortal(portal.baseUrl());
        if (!ready)
            std::fprintf(stderr, "cannot write the configuration into %s\n", qPrintable(environment.root()));
    }
};
