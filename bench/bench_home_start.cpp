// Start of the home page against the sample portal with a warm cache, against a bare widget
// window of the same size: the time from creating the window to the first paint of the home
// page's news rows (of the bare window), and the peak resident memory of each.
//
// At every start the page refreshes the shown column, which empties the cached news lists and
// sliders (the splash list with them): even a warm start waits for the splash list and the shown
// column's news from the portal on loopback, while the columns, the channel menu and the
// pictures come from the cache.
//
// Every measurement runs in a fresh process (this program started again with --child), so the
// peaks of the two sides never mix and nothing stays warm in the process between runs. The
// portal is started here and killed at the end; one run of the home page beforehand fills the
// answer and picture caches of the data root that the measured runs share.
//
//   bench_home_start [--runs N] [--portal path/to/sample-portal]
#include "BenchProcess.h"
#include "Bundle.h"
#include "CustomNavigationController.h"
#include "DefaultGenV2.h"
#include "Folders.h"
#include "Log.h"
#include "Median.h"
#include "PhoneWindow.h"
#include "Screen.h"
#include "ShownRows.h"
#include "TableView.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {
const int DefaultRuns = 5;
const int ChildTimeoutMs = 60000;
// Warm-up runs wait at most this long for the rows, and for the pictures to settle on disk.
const int FillTimeoutMs = 20000;

// The child's one result line, read by the parent.
void report(double toPaintMs, double fromMainMs, double builtMs, double boundMs)
{
    std::printf("result %.3f %lld %.3f %.3f %.3f\n", toPaintMs, static_cast<long long>(peakResidentKb()),
                fromMainMs, builtMs, boundMs);
    std::fflush(stdout);
}

// Catches the first paint event that satisfies `wanted`, anywhere in the application.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(std::function<bool(QWidget *)> wanted) : m_wanted(std::move(wanted)) {}

    std::optional<qint64> at; // nanoseconds on the clock handed to start()
    void start(const QElapsedTimer *clock) { m_clock = clock; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!at && m_clock && event->type() == QEvent::Paint && watched->isWidgetType()
            && m_wanted(static_cast<QWidget *>(watched))) {
            at = m_clock->nsecsElapsed();
            // Reported once this frame has been painted through.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    std::function<bool(QWidget *)> m_wanted;
    const QElapsedTimer *m_clock = nullptr;
};

// Whether the widget is a row of the table, or lies inside one.
bool isRowOf(const TableView *table, QWidget *widget)
{
    bool inRow = false;
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (w == table)
            return inRow;
        if (qobject_cast<TableViewCell *>(w))
            inRow = true;
    }
    return false;
}

// Files and bytes under the caches folder: the warm-up waits until the pictures stop arriving.
std::pair<int, qint64> cacheContents()
{
    int files = 0;
    qint64 bytes = 0;
    QDirIterator it(Folders::caches(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++files;
        bytes += it.fileInfo().size();
    }
    return {files, bytes};
}

// The home page as the application's root: a navigation controller in the phone window. With
// `fill`, it runs until the shown column's rows are there and the caches have settled, and
// reports nothing.
int runHome(const QElapsedTimer &fromMain, const QString &configPath, bool fill)
{
    Log::setQuiet(true);
    Bundle::setConfigPath(configPath);

    QPointer<DefaultGenV2> home;
    FirstPaint watcher([&home](QWidget *widget) {
        const TableView *table = shownTableWithRows(home);
        return table && isRowOf(table, widget);
    });
    qApp->installEventFilter(&watcher);

    QElapsedTimer clock;
    clock.start();
    watcher.start(&clock);
    auto window = std::make_unique<PhoneWindow>(Screen::bounds().toRect());
    home = new DefaultGenV2;
    auto *nav = new CustomNavigationController(home);
    window->setRootPage(nav);
    nav->view();
    window->makeKeyAndVisible();
    const qint64 builtAt = clock.nsecsElapsed();
    // When the rows are there: looked at whenever the event loop is about to wait.
    std::optional<qint64> boundAt;
    if (shownTableWithRows(home))
        boundAt = clock.nsecsElapsed();
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &watcher,
                     [&] {
                         if (!boundAt && shownTableWithRows(home))
                             boundAt = clock.nsecsElapsed();
                     });

    if (fill) {
        qApp->removeEventFilter(&watcher);
        if (!spinUntil([&home] { return shownTableWithRows(home) != nullptr; },
                       FillTimeoutMs)) {
            std::fprintf(stderr, "home page: no rows from the portal\n");
            return 1;
        }
        auto last = cacheContents();
        QElapsedTimer still;
        still.start();
        spinUntil(
            [&] {
                const auto now = cacheContents();
                if (now != last) {
                    last = now;
                    still.restart();
                }
                return still.elapsed() > 750;
            },
            FillTimeoutMs);
        std::printf("filled %d cache files\n", last.first);
        std::fflush(stdout);
        return 0;
    }

    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, qApp, &QCoreApplication::quit);
    giveUp.start(ChildTimeoutMs / 2);
    if (!watcher.at)
        QCoreApplication::exec();
    if (!watcher.at) {
        std::fprintf(stderr, "home page: the rows were never painted\n");
        return 1;
    }
    if (!boundAt || *boundAt > *watcher.at)
        boundAt = watcher.at;
    report(*watcher.at / 1e6, (fromMain.nsecsElapsed() - (clock.nsecsElapsed() - *watcher.at)) / 1e6,
           builtAt / 1e6, *boundAt / 1e6);
    window.reset();
    return 0;
}

// A plain widget of the window's size, shown.
int runBare(const QElapsedTimer &fromMain)
{
    QPointer<QWidget> bare;
    FirstPaint watcher([&bare](QWidget *widget) { return widget == bare; });
    qApp->installEventFilter(&watcher);

    QElapsedTimer clock;
    clock.start();
    watcher.start(&clock);
    auto window = std::make_unique<QWidget>();
    bare = window.get();
    window->setGeometry(Screen::bounds().toRect());
    window->show();
    const qint64 builtAt = clock.nsecsElapsed();

    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, qApp, &QCoreApplication::quit);
    giveUp.start(ChildTimeoutMs / 2);
    if (!watcher.at)
        QCoreApplication::exec();
    if (!watcher.at) {
        std::fprintf(stderr, "bare window: never painted\n");
        return 1;
    }
    report(*watcher.at / 1e6, (fromMain.nsecsElapsed() - (clock.nsecsElapsed() - *watcher.at)) / 1e6,
           builtAt / 1e6, *watcher.at / 1e6);
    return 0;
}

struct Sample
{
    double toPaintMs = 0;
    qint64 peakKb = 0;
    double fromMainMs = 0;
    double builtMs = 0; // window shown, the event loop not yet entered
    double boundMs = 0; // the home page's rows there, not yet painted
};

// Runs this program again as a child; its result line, or nothing when it failed.
std::optional<Sample> runChild(const QStringList &arguments, const QString &dataRoot, QTextStream &err)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--no-sandbox"));
    env.insert(QString::fromLatin1(Folders::EnvironmentVariable), dataRoot);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    const bool finished = child.waitForFinished(ChildTimeoutMs);
    if (!finished) {
        child.kill();
        child.waitForFinished(5000);
    }
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    // The children's warnings are shown only when something went wrong.
    if (!finished || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        err << "child " << arguments.join(' ') << ": "
            << (finished ? QStringLiteral("failed (exit %1)").arg(child.exitCode()) : QStringLiteral("timed out"))
            << "\n"
            << output << QString::fromUtf8(child.readAllStandardError());
        err.flush();
        return std::nullopt;
    }
    static const QRegularExpression result(QStringLiteral("^result (\\S+) (\\d+) (\\S+) (\\S+) (\\S+)$"),
                                           QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = result.match(output);
    if (!match.hasMatch())
        return Sample{}; // the warm-up reports no result
    return Sample{match.captured(1).toDouble(), match.captured(2).toLongLong(), match.captured(3).toDouble(),
                  match.captured(4).toDouble(), match.captured(5).toDouble()};
}

int runParent(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    ParentRun run;
    if (!run.prepare(app.arguments(), DefaultRuns, QStringLiteral(SAMPLE_PORTAL_PROGRAM), err))
        return 1;
    const int runs = run.runs;
    const QString &configPath = run.configPath;
    const QString &root = run.root;

    const QStringList home = {QStringLiteral("--child"), QStringLiteral("home"), configPath};
    const QStringList fill = {QStringLiteral("--child"), QStringLiteral("fill"), configPath};
    const QStringList bare = {QStringLiteral("--child"), QStringLiteral("bare")};
    // The first runs fill the caches and bring the libraries and fonts into the system's file
    // cache, for both sides alike.
    if (!runChild(fill, root, err) || !runChild(bare, root, err))
        return 1;

    std::vector<Sample> homeSamples;
    std::vector<Sample> bareSamples;
    for (int run = 0; run < runs; ++run) {
        const std::optional<Sample> h = runChild(home, root, err);
        const std::optional<Sample> b = runChild(bare, root, err);
        if (!h || !b)
            return 1;
        homeSamples.push_back(*h);
        bareSamples.push_back(*b);
    }
    run.portal.stop();

    const auto medianOf = [](const std::vector<Sample> &samples, auto field) {
        std::vector<double> values;
        for (const Sample &s : samples)
            values.push_back(double(field(s)));
        return median(values);
    };
    const auto toPaint = [](const Sample &s) { return s.toPaintMs; };
    const auto fromMain = [](const Sample &s) { return s.fromMainMs; };
    const auto built = [](const Sample &s) { return s.builtMs; };
    const auto bound = [](const Sample &s) { return s.boundMs; };
    const auto peak = [](const Sample &s) { return double(s.peakKb); };
    const auto list = [](const std::vector<Sample> &samples) {
        QStringList values;
        for (const Sample &s : samples)
            values.append(QString::number(s.toPaintMs, 'f', 1));
        return values.join(QStringLiteral(", "));
    };

    const double homeTime = medianOf(homeSamples, toPaint);
    const double bareTime = medianOf(bareSamples, toPaint);
    const double homePeak = medianOf(homeSamples, peak);
    const double barePeak = medianOf(bareSamples, peak);
    out << "portal " << run.url << ", window " << Screen::bounds().width() << "x" << Screen::bounds().height() << ", "
        << runs << " runs each, medians, every run in a fresh process\n";
    out << "home page, warm cache: window created to first paint of the rows: " << homeTime << " ms (runs: "
        << list(homeSamples) << ")\n";
    out << "bare widget window:    window created to first paint:             " << bareTime << " ms (runs: "
        << list(bareSamples) << ")\n";
    out << "ratio home / bare (time): " << homeTime / bareTime << "\n";
    out << "of the home page's time: window and page built at " << medianOf(homeSamples, built)
        << " ms, rows bound (answers in, not yet painted) at " << medianOf(homeSamples, bound) << " ms\n";
    out << "from main() to first paint: home " << medianOf(homeSamples, fromMain) << " ms, bare "
        << medianOf(bareSamples, fromMain) << " ms\n";
    out << "peak resident (VmHWM) at first paint: home " << homePeak / 1024 << " MB, bare " << barePeak / 1024
        << " MB\n";
    out << "ratio home / bare (peak memory): " << homePeak / barePeak << "\n";
    out.flush();
    return 0;
}
}

int main(int argc, char **argv)
{
    QElapsedTimer fromMain;
    fromMain.start();
    if (argc >= 3 && qstrcmp(argv[1], "--child") == 0) {
        // The home page opens web pages; they need the shared context set before the application.
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        QApplication app(argc, argv);
        const QByteArray mode = argv[2];
        if (mode == "bare")
            return runBare(fromMain);
        if ((mode == "home" || mode == "fill") && argc >= 4)
            return runHome(fromMain, QString::fromLocal8Bit(argv[3]), mode == "fill");
        std::fprintf(stderr, "unknown child: %s\n", argv[2]);
        return 2;
    }
    return runParent(argc, argv);
}
