#include "WebEngineLoader.h"

#include "Log.h"
#include "MainQueue.h"
#include "WebEngineSurface.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QPluginLoader>
#include <QSet>

#ifdef Q_OS_LINUX
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#ifndef MADV_PAGEOUT
#define MADV_PAGEOUT 21
#endif
#endif

QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace {
WebEngineFactory *g_factory = nullptr;
bool g_tried = false;

QOpenGLContext *g_shareContext = nullptr;
int g_liveViews = 0;
quint64 g_releaseRound = 0;
// The files mapped before the engine was loaded: the program's own, never handed back.
QSet<QString> g_filesBefore;

struct Mapping
{
    quintptr start = 0;
    quintptr end = 0;
    bool writable = false;
    QString file;
};

QList<Mapping> mappings()
{
    QList<Mapping> found;
#ifdef Q_OS_LINUX
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return found;
    // "start-end perms offset dev inode path"
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || !fields.at(5).startsWith('/'))
            continue;
        const QList<QByteArray> range = fields.at(0).split('-');
        if (range.size() != 2)
            continue;
        Mapping mapping;
        mapping.start = range.at(0).toULongLong(nullptr, 16);
        mapping.end = range.at(1).toULongLong(nullptr, 16);
        mapping.writable = fields.at(1).contains('w');
        mapping.file = QString::fromUtf8(fields.mid(5).join(' '));
        found << mapping;
    }
#endif
    return found;
}

qint64 residentKb()
{
#ifdef Q_OS_LINUX
    QFile status(QStringLiteral("/proc/self/statm"));
    if (status.open(QIODevice::ReadOnly))
        return status.readAll().split(' ').value(1).toLongLong() * (sysconf(_SC_PAGESIZE) / 1024);
#endif
    return 0;
}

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
    for (const Mapping &mapping : mappings())
        g_filesBefore.insert(mapping.file);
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

void WebEngineLoader::viewMade()
{
    ++g_liveViews;
    ++g_releaseRound;
}

void WebEngineLoader::viewGone()
{
    if (g_liveViews > 0)
        --g_liveViews;
    if (g_liveViews > 0 || !g_factory)
        return;
    const quint64 round = ++g_releaseRound;
    MainQueue::postAfter(IdleReleaseSeconds, [round] {
        // Only if no view came and went since.
        if (round == g_releaseRound && g_liveViews == 0)
            releaseIdleMemory();
    });
}

int WebEngineLoader::liveViews()
{
    return g_liveViews;
}

qint64 WebEngineLoader::releaseIdleMemory()
{
#ifdef Q_OS_LINUX
    const qint64 before = residentKb();
    malloc_trim(0);
    // Only read-only mappings: their pages are the files' own and come back from them. A
    // written page of a library's data would have to be swapped, so it stays.
    for (const Mapping &mapping : mappings()) {
        if (mapping.writable || g_filesBefore.contains(mapping.file) || mapping.end <= mapping.start)
            continue;
        madvise(reinterpret_cast<void *>(mapping.start), mapping.end - mapping.start, MADV_PAGEOUT);
    }
    return qMax<qint64>(0, before - residentKb());
#else
    return 0;
#endif
}
