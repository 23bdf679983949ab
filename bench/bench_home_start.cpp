// Start of the home page against the sample portal with a warm cache, against a bare widget
// window of the same size, side by side in one run: the time from main() to the first paint of
// the home page's news rows (of the bare window), the home page's time per phase on the way, and
// the peak resident memory of each at that paint.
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
#include "HttpClient.h"
#include "Log.h"
#include "Median.h"
#include "PhoneWindow.h"
#include "ProcessMemory.h"
#include "Screen.h"
#include "ShownRows.h"
#include "TableView.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <time.h>
#include <vector>

namespace {
const int DefaultRuns = 5;
const int ChildTimeoutMs = 60000;
// Warm-up runs wait at most this long for the rows, and for the pictures to settle on disk.
const int FillTimeoutMs = 20000;
// The parent's monotonic clock when it started the child, in nanoseconds: the child tells from it
// how long the process took to reach main() (loading and linking the libraries).
const char *const SpawnedAtVariable = "BENCH_SPAWNED_AT_NS";

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The steps of a start, each the time since main() began, in milliseconds. The bare window has
// only set-up, built and paint.
struct Phases
{
    double spawnToMain = 0; // from the parent starting the process to main()
    double setUp = 0;       // the application object made
    double built = 0;       // the window and the page made and shown, the event loop not yet entered
    double splash = 0;      // the splash list's answer shown (its countdown label made)
    double columns = 0;     // the columns' answer bound (the pager made)
    double answers = 0;     // the last portal answer before the shown column's rows were bound
    double bound = 0;       // the shown column's rows laid out, not yet painted
    double paint = 0;       // the first paint of a row (of the bare window)
    qint64 peakKb = 0;      // VmHWM at that paint
};

const struct
{
    const char *name;
    double Phases::*field;
} PhaseFields[] = {{"spawn", &Phases::spawnToMain}, {"setup", &Phases::setUp},     {"built", &Phases::built},
                   {"splash", &Phases::splash},     {"columns", &Phases::columns}, {"answers", &Phases::answers},
                   {"bound", &Phases::bound},       {"paint", &Phases::paint}};

// The child's one result line, read by the parent.
void report(const Phases &phases)
{
    std::printf("result peak=%lld", static_cast<long long>(phases.peakKb));
    for (const auto &field : PhaseFields)
        std::printf(" %s=%.3f", field.name, phases.*field.field);
    std::printf("\n");
    std::fflush(stdout);
}

double spawnToMain(qint64 mainAtNs)
{
    bool ok = false;
    const qint64 spawned = qEnvironmentVariable(SpawnedAtVariable).toLongLong(&ok);
    return ok && spawned > 0 ? (mainAtNs - spawned) / 1e6 : 0;
}

// Catches the first paint event that satisfies `wanted`, anywhere in the application, and the
// first showing of widgets by name.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(std::function<bool(QWidget *)> wanted) : m_wanted(std::move(wanted)) {}

    std::optional<qint64> at; // nanoseconds on the clock handed to start()
    QHash<QString, qint64> shownAt; // by object name, on the same clock
    void start(const QElapsedTimer *clock) { m_clock = clock; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_clock && event->type() == QEvent::Show && !watched->objectName().isEmpty()
            && !shownAt.contains(watched->objectName()))
            shownAt.insert(watched->objectName(), m_clock->nsecsElapsed());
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

// The table whose row the widget is, or lies inside; null for any other widget.
const TableView *tableOfRow(QWidget *widget)
{
    bool inRow = false;
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (inRow)
            if (const auto *table = qobject_cast<TableView *>(w))
                return table;
        if (qobject_cast<TableViewCell *>(w))
            inRow = true;
    }
    return nullptr;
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
int runHome(const QElapsedTimer &fromMain, Phases phases, const QString &configPath, bool fill)
{
    Log::setQuiet(true);
    Bundle::setConfigPath(configPath);
    const auto now = [&fromMain] { return fromMain.nsecsElapsed() / 1e6; };

    QPointer<DefaultGenV2> home;
    std::unique_ptr<ShownRows> rows;
    FirstPaint watcher([&rows](QWidget *widget) {
        const TableView *table = rows ? tableOfRow(widget) : nullptr;
        return table && table == rows->table();
    });
    qApp->installEventFilter(&watcher);

    watcher.start(&fromMain);
    auto window = std::make_unique<PhoneWindow>(Screen::bounds().toRect());
    home = new DefaultGenV2;
    rows = std::make_unique<ShownRows>(home);
    auto *nav = new CustomNavigationController(home);
    window->setRootPage(nav);
    nav->view();
    window->makeKeyAndVisible();
    phases.built = now();
    // Every portal answer taken off the wire (pictures come from the cache), seen when the
    // event loop is about to wait after it came; none arrives before the event loop turns.
    std::vector<double> answersAt;
    quint64 answersSeen = HttpClient::answersTaken();

    // The rows are looked for whenever the event loop is about to wait, and once here.
    std::optional<double> boundAt;
    const auto look = [&] {
        if (HttpClient::answersTaken() != answersSeen) {
            answersSeen = HttpClient::answersTaken();
            answersAt.push_back(now());
        }
        if (!boundAt && rows->table())
            boundAt = now();
    };
    look();
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &watcher, look);

    if (fill) {
        qApp->removeEventFilter(&watcher);
        if (!spinUntil([&rows] { return rows->table() != nullptr; },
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
    phases.peakKb = peakResidentKb();
    phases.paint = *watcher.at / 1e6;
    // A step seen only on the loop's next wait happened by the paint at the latest.
    const auto byPaint = [&phases](const std::optional<double> &at) {
        return at ? std::min(*at, phases.paint) : phases.paint;
    };
    // The splash answer makes its countdown label; the columns' answer makes the pager.
    const auto shown = [&watcher](const char *name) -> std::optional<double> {
        const auto it = watcher.shownAt.constFind(QString::fromLatin1(name));
        return it != watcher.shownAt.constEnd() ? std::optional<double>(*it / 1e6) : std::nullopt;
    };
    phases.splash = byPaint(shown("timeLabel"));
    phases.columns = byPaint(shown("scrollViewOfRoot"));
    phases.bound = byPaint(boundAt);
    phases.answers = phases.columns;
    for (const double at : answersAt)
        if (at <= phases.bound)
            phases.answers = std::max(phases.answers, at);
    report(phases);
    window.reset();
    return 0;
}

// A plain widget of the window's size, shown.
int runBare(const QElapsedTimer &fromMain, Phases phases)
{
    QPointer<QWidget> bare;
    FirstPaint watcher([&bare](QWidget *widget) { return widget == bare; });
    qApp->installEventFilter(&watcher);

    watcher.start(&fromMain);
    auto window = std::make_unique<QWidget>();
    bare = window.get();
    window->setGeometry(Screen::bounds().toRect());
    window->show();
    phases.built = fromMain.nsecsElapsed() / 1e6;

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
    phases.peakKb = peakResidentKb();
    phases.paint = *watcher.at / 1e6;
    phases.splash = phases.columns = phases.answers = phases.bound = phases.built;
    report(phases);
    return 0;
}

// Copies the folder `from` with everything under it to `to`, which must not exist yet.
bool copyTree(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString target = to + it.filePath().mid(from.size());
        const bool copied = it.fileInfo().isDir() ? QDir().mkpath(target) : QFile::copy(it.filePath(), target);
        if (!copied)
            return false;
    }
    return true;
}

// Runs this program again as a child; its result line, or nothing when it failed.
std::optional<Phases> runChild(const QStringList &arguments, const QString &dataRoot, QTextStream &err)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--no-sandbox"));
    env.insert(QString::fromLatin1(Folders::EnvironmentVariable), dataRoot);
    env.insert(QString::fromLatin1(SpawnedAtVariable), QString::number(monotonicNs()));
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
    static const QRegularExpression result(QStringLiteral("^result (.*)$"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = result.match(output);
    Phases phases;
    if (!match.hasMatch())
        return phases; // the warm-up reports no result
    for (const QString &pair : match.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString key = pair.section(QLatin1Char('='), 0, 0);
        const QString value = pair.section(QLatin1Char('='), 1);
        if (key == QLatin1String("peak"))
            phases.peakKb = value.toLongLong();
        for (const auto &field : PhaseFields)
            if (key == QLatin1String(field.name))
                phases.*field.field = value.toDouble();
    }
    return phases;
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
    // Each start empties the cached news lists and sliders, and is ended at its first paint,
    // before all of its answers are stored again: every run starts from the data root as the
    // warm-up left it, or each would find another cache.
    const QString filled = root + QStringLiteral(".filled");
    if (!copyTree(root, filled)) {
        err << "cannot keep a copy of the filled data root\n";
        return 1;
    }

    // The two sides alternate, so that a change in the machine's load falls on both.
    std::vector<Phases> homeSamples;
    std::vector<Phases> bareSamples;
    for (int run = 0; run < runs; ++run) {
        if (!QDir(root).removeRecursively() || !copyTree(filled, root)) {
            err << "cannot restore the filled data root\n";
            return 1;
        }
        const std::optional<Phases> h = runChild(home, root, err);
        const std::optional<Phases> b = runChild(bare, root, err);
        if (!h || !b)
            return 1;
        homeSamples.push_back(*h);
        bareSamples.push_back(*b);
    }
    run.portal.stop();

    const auto medianOf = [](const std::vector<Phases> &samples, auto field) {
        std::vector<double> values;
        for (const Phases &s : samples)
            values.push_back(double(field(s)));
        return median(values);
    };
    const auto list = [](const std::vector<Phases> &samples) {
        QStringList values;
        for (const Phases &s : samples)
            values.append(QString::number(s.paint, 'f', 1));
        return values.join(QStringLiteral(", "));
    };
    const auto ms = [](double value) { return QString::number(value, 'f', 1).rightJustified(8); };

    out << "portal " << run.url << ", window " << Screen::bounds().width() << "x" << Screen::bounds().height() << ", "
        << runs << " runs each, medians, every run in a fresh process, the two sides alternating\n";
    out << "phase (ms since main(); the step's own time)         home page          bare window\n";
    const struct
    {
        const char *label;
        double Phases::*field;
        bool bare;
    } rows[] = {{"application set up", &Phases::setUp, true},
                {"window and page built and shown", &Phases::built, true},
                {"splash answer shown", &Phases::splash, false},
                {"columns bound", &Phases::columns, false},
                {"refresh answers in", &Phases::answers, false},
                {"rows bound", &Phases::bound, false},
                {"first paint (of the rows)", &Phases::paint, true}};
    double homeBefore = 0;
    double bareBefore = 0;
    for (const auto &row : rows) {
        const double h = medianOf(homeSamples, [&row](const Phases &s) { return s.*row.field; });
        const double b = medianOf(bareSamples, [&row](const Phases &s) { return s.*row.field; });
        out << QString::fromLatin1(row.label).leftJustified(50) << ms(h) << " (" << ms(h - homeBefore) << ")";
        if (row.bare) {
            out << ms(b) << " (" << ms(b - bareBefore) << ")";
            bareBefore = b;
        }
        out << "\n";
        homeBefore = h;
    }
    const double homeTime = medianOf(homeSamples, [](const Phases &s) { return s.paint; });
    const double bareTime = medianOf(bareSamples, [](const Phases &s) { return s.paint; });
    const double homePeak = medianOf(homeSamples, [](const Phases &s) { return s.peakKb; });
    const double barePeak = medianOf(bareSamples, [](const Phases &s) { return s.peakKb; });
    out << "process start to main() (loading, linking):      "
        << ms(medianOf(homeSamples, [](const Phases &s) { return s.spawnToMain; })) << "           "
        << ms(medianOf(bareSamples, [](const Phases &s) { return s.spawnToMain; })) << "\n";
    out << "from main() to first paint, runs: home " << list(homeSamples) << "; bare " << list(bareSamples) << "\n";
    out << "from main() to the first painted rows / to the bare window's first paint: " << homeTime / bareTime
        << "\n";
    out << "peak resident (VmHWM) at first paint: home " << homePeak / 1024 << " MB, bare " << barePeak / 1024
        << " MB, ratio " << homePeak / barePeak << "\n";
    out.flush();
    return 0;
}
}

int main(int argc, char **argv)
{
    const qint64 mainAtNs = monotonicNs();
    QElapsedTimer fromMain;
    fromMain.start();
    if (argc >= 3 && qstrcmp(argv[1], "--child") == 0) {
        Phases phases;
        phases.spawnToMain = spawnToMain(mainAtNs);
        // Both sides start as the program does: the allocator set up first, the web engine and
        // its shared GL context left to the first web page.
        ProcessMemory::handLargeBlocksBack();
        QApplication app(argc, argv);
        phases.setUp = fromMain.nsecsElapsed() / 1e6;
        const QByteArray mode = argv[2];
        if (mode == "bare")
            return runBare(fromMain, phases);
        if ((mode == "home" || mode == "fill") && argc >= 4)
            return runHome(fromMain, phases, QString::fromLocal8Bit(argv[3]), mode == "fill");
        std::fprintf(stderr, "unknown child: %s\n", argv[2]);
        return 2;
    }
    return runParent(argc, argv);
}
