#include "WebEngineLoader.h"

#include "Log.h"
#include "WebEngineSurface.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QPluginLoader>

QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace {
WebEngineFactory *g_factory = nullptr;
bool g_tried = false;

QOpenGLContext *g_shareContext = nullptr;

void dropShareContext()
{
    if (QOpenGLContext::globalShareContext() == g_shareContext)
        qt_gl_set_global_share_context(nullptr);
    delete g_shareContext;
    g_shareContext = nullptr;
}

// The engine composites its pages through a context shared with the window's: made here
// rather than at start (which would load the OpenGL driver for a program that shows no web
// page). A program that set Qt::AA_ShareOpenGLContexts, or that links the engine itself, has
// one already.
void prepareSharedContext()
{
    if (QOpenGLContext::globalShareContext() || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    g_shareContext = new QOpenGLContext;
    g_shareContext->setFormat(QSurfaceFormat::defaultFormat());
    if (!g_shareContext->create()) {
        // The engine falls back to drawing in software.
        Log::write(QStringLiteral("No OpenGL context could be made for web pages"));
        delete g_shareContext;
        g_shareContext = nullptr;
        return;
    }
    qt_gl_set_global_share_context(g_shareContext);
    qAddPostRoutine(dropShareContext);
}
}

QStringList WebEngineLoader::searchPaths()
{
    QStringList paths;
    paths << QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/" PORTAL_WEBENGINE_INSTALLED_DIR));
#ifdef PORTAL_WEBENGINE_BUILD_DIR
    paths << QStringLiteral(PORTAL_WEBENGINE_BUILD_DIR);
#endif
    return paths;
}

WebEngineFactory *WebEngineLoader::factory()
{
    if (g_tried)
        return g_factory;
    g_tried = true;
    prepareSharedContext();
    QStringList problems;
    for (const QString &folder : searchPaths()) {
        const QString path = folder + QStringLiteral("/" PORTAL_WEBENGINE_FILE);
        if (!QFileInfo::exists(path))
            continue;
        QPluginLoader loader(path);
        // Kept loaded for the program's life: pages may open again at any time.
        loader.setLoadHints(QLibrary::PreventUnloadHint);
        if (auto *factory = qobject_cast<WebEngineFactory *>(loader.instance())) {
            g_factory = factory;
            return g_factory;
        }
        problems << loader.errorString();
    }
    Log::write(QStringLiteral("The web engine module could not be loaded: %1")
                   .arg(problems.isEmpty() ? QStringLiteral("not found in ") + searchPaths().join(QStringLiteral(", "))
                                           : problems.join(QStringLiteral("; "))));
    return nullptr;
}

bool WebEngineLoader::isLoaded()
{
    return g_factory != nullptr;
}
