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
    bool written = false; // some pages are the process's own copies
    QString file;
};

// The file mappings of the process, with whether any of their pages were written (a library's
// relocated data is, though it is read-only by now).
QList<Mapping> mappings()
{
    QList<Mapping> found;
#ifdef Q_OS_LINUX
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly | QIODevice::Text))
        return found;
    // A header line "start-end perms offset dev inode path" and then "Field: value kB" lines.
    bool inFile = false;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.isEmpty() || fields.at(0).isEmpty())
            continue;
        if (!fields.at(0).endsWith(':')) {
            const QList<QByteArray> range = fields.at(0).split('-');
            inFile = range.size() == 2 && fields.size() >= 6 && fields.at(5).startsWith('/');
            if (!inFile)
                continue;
            Mapping mapping;
            mapping.start = range.at(0).toULongLong(nullptr, 16);
            mapping.end = range.at(1).toULongLong(nullptr, 16);
            mapping.writable = fields.at(1).contains('w');
            mapping.file = QString::fromUtf8(fields.mid(5).join(' '));
            found << mapping;
        } else if (inFile && fields.at(0) == "Anonymous:" && fields.value(1).toLongLong() > 0) {
            found.last().written = true;
        }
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
    // OpenGL would keep the shaders it compiles in the user's own cache folder; the program
    // writes nothing outside its data folder, and they are quickly compiled again.
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
    if (QOpenGLContext::globalShareContext() || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    g_shareContext = new QOpenGLContext;
    g_shareContext->setFormat(QSurfaceFormat::defaultFormat());
    // The engine reads the shared context's format whether or not it could be made (without
    // one, as on a display with no OpenGL, it draws in software), so it is set either way.
    if (!g_shareContext->create())
        Log::write(QStringLiteral("No OpenGL context could be made for web pages; they are drawn in software"));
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
    // Only mappings whose every page is still the file's own (code, constant data): dropped
    // from the process, they are read again from the file (or the page cache) when touched.
    // A mapping with a page of its own (relocated data, even if read-only now) would lose it,
    // so it is left alone, as is anything writable.
    for (const Mapping &mapping : mappings()) {
        if (mapping.writable || mapping.written || g_filesBefore.contains(mapping.file) || mapping.end <= mapping.start)
            continue;
        madvise(reinterpret_cast<void *>(mapping.start), mapping.end - mapping.start, MADV_DONTNEED);
    }
    return qMax<qint64>(0, before - residentKb());
#else
    return 0;
#endif
}
