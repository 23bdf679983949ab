#pragma once

#include <QString>
#include <QStringList>

class WebEngineFactory;

// Finds and loads the web engine's module the first time a web page is made. Until then the
// program has neither the engine's libraries nor an OpenGL context: the shared context the
// engine composites through is set up here, just before the module (and with it the engine)
// is loaded.
class WebEngineLoader
{
public:
    // The module's factory, loaded on first call; null (with a log line, once) when the module
    // cannot be found or loaded.
    static WebEngineFactory *factory();
    // Whether the module has been loaded in this process.
    static bool isLoaded();
    // Where the module is looked for, in order: beside an installed program, then the build.
    static QStringList searchPaths();

    // Web views tell when they are made and gone. A while after the last one has gone, the
    // memory the engine brought in is handed back to the system: the pages of the libraries it
    // mapped (read again from their files when a page opens later) and the allocator's free
    // memory. The engine itself stays loaded; it cannot be started twice in one process.
    static void viewMade();
    static void viewGone();
    static int liveViews();
    // Seconds between the last view going and the memory being handed back.
    static constexpr double IdleReleaseSeconds = 2.0;
    // Hands the memory back now; what it gave back, in kB of resident memory (0 off Linux).
    static qint64 releaseIdleMemory();
};
