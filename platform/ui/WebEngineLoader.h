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
};
