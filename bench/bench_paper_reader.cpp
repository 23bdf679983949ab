// The printed newspaper's page reader against the sample portal, whose page pictures are
// 2000x3000 JPEGs, with warm caches (the issue, its pages and the pictures on disk):
//
// 1. the peak resident memory (VmHWM) of a process that opens the reader and swipes through
//    every page picture and back, waiting at each page until its picture is shown, against the
//    peak of a process that starts the home page alone (target: at most 3 times);
// 2. the time from creating the reader's window to the first paint of a page picture, against
//    the time from creating the home page's window to the first paint of its news rows, both
//    measured in this run (target: at most 3 times).
//
// Every measurement runs in a fresh process (this program again with --child); warm-up runs
// fill the data root's caches that the measured runs share. The portal is started here and
// killed at the end.
//
//   bench_paper_reader [--runs N] [--portal path/to/sample-portal]
#include "BenchProcess.h"
#include "Bundle.h"
#include "Button.h"
#include "CustomNavigationController.h"
#include "DefaultGenV2.h"
#include "Folders.h"
#include "Log.h"
#include "Median.h"
#include "NewspaperPageGen.h"
#include "PhoneWindow.h"
#include "Screen.h"
#include "ScrollView.h"
#include "ShownRows.h"
#include "TableView.h"

#include <QApplication>
#include <QDir>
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
const int DefaultRuns = 3;
const int ChildTimeoutMs = 120000;
const int StepTimeoutMs = 30000;
const double TargetRatio = 3;

void report(double ms)
{
    std::printf("result %.3f %lld\n", ms, static_cast<long long>(peakResidentKb()));
    std::fflush(stdout);
}

// The first paint event that satisfies `wanted`, in milliseconds since `clock` started.
class FirstPaint : public QObject
{
public:
    FirstPaint(std::function<bool(QWidget *)> wanted, const QElapsedTimer &clock)
        : m_wanted(std::move(wanted)), m_clock(clock)
    {
    }
    std::optional<double> atMs;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!atMs && event->type() == QEvent::Paint && watched->isWidgetType()
            && m_wanted(static_cast<QWidget *>(watched)))
            atMs = m_clock.nsecsElapsed() / 1e6;
        return false;
    }

private:
    std::function<bool(QWidget *)> m_wanted;
    const QElapsedTimer &m_clock;
};

bool isPagePicture(QWidget *widget)
{
    auto *button = qobject_cast<Button *>(widget);
    return button && button->objectName() == QLatin1String("btnPicSlider1") && !button->backgroundImage().isNull();
}

Button *pictureOf(NewspaperPageGen *reader, int page)
{
    if (!reader || !reader->pagePhotosView || page >= reader->pagePhotosView->imageViews.size())
        return nullptr;
    QWidget *view = reader->pagePhotosView->imageViews.at(page);
    return view ? view->findChild<Button *>(QStringLiteral("btnPicSlider1")) : nullptr;
}

// A page as the root of a navigation stack in the phone window.
struct Shown
{
    std::unique_ptr<PhoneWindow> window;
    Shown(Page *page)
    {
        window = std::make_unique<PhoneWindow>(Screen::bounds().toRect());
        auto *nav = new CustomNavigationController(page);
        window->setRootPage(nav);
        nav->view();
        window->makeKeyAndVisible();
    }
};

// The home page to the first paint of its rows.
int runHome(bool fill)
{
    QElapsedTimer clock;
    QPointer<DefaultGenV2> home;
    FirstPaint watcher(
        [&home](QWidget *widget) {
            const TableView *table = shownTableWithRows(home);
            for (QWidget *w = widget; table && w; w = w->parentWidget())
                if (w == table)
                    return widget != table;
            return false;
        },
        clock);
    qApp->installEventFilter(&watcher);
    clock.start();
    home = new DefaultGenV2;
    Shown shown(home);
    if (!spinUntil([&] { return watcher.atMs.has_value(); }, StepTimeoutMs)) {
        std::fprintf(stderr, "home page: the rows were never painted\n");
        return 1;
    }
    if (fill) {
        // Lets the pictures of the rows reach the disk.
        spinUntil([] { return false; }, 3000);
        return 0;
    }
    report(*watcher.atMs);
    return 0;
}

// The reader to the first paint of a page picture; with `swipe`, through every page and back.
int runReader(bool swipe)
{
    QElapsedTimer clock;
    FirstPaint watcher(isPagePicture, clock);
    qApp->installEventFilter(&watcher);
    clock.start();
    QPointer<NewspaperPageGen> reader = new NewspaperPageGen;
    Shown shown(reader);
    if (!spinUntil([&] { return watcher.atMs.has_value(); }, StepTimeoutMs)) {
        std::fprintf(stderr, "reader: no page picture was painted\n");
        return 1;
    }
    const double firstPicture = *watcher.atMs;
    if (swipe) {
        const int pages = reader->arrayOfNewspaperPage.size();
        ScrollView *scroll = reader->pagePhotosView->scrollView();
        const double W = scroll->width();
        std::vector<int> order;
        for (int page = 0; page < pages; ++page)
            order.push_back(page);
        for (int page = pages - 2; page >= 0; --page)
            order.push_back(page);
        for (int page : order) {
            scroll->setContentOffset(QPointF(page * W, 0));
            if (!spinUntil(
                    [&] {
                        Button *b = pictureOf(reader, page);
                        return b && !b->backgroundImage().isNull();
                    },
                    StepTimeoutMs)) {
                std::fprintf(stderr, "reader: the picture of page %d never came\n", page + 1);
                return 1;
            }
            reader->pagePhotosView->repaint();
            QCoreApplication::processEvents();
        }
        std::printf("swiped %d pages there and back\n", pages);
    }
    report(firstPicture);
    return 0;
}

struct Sample
{
    double ms = 0;
    qint64 peakKb = 0;
};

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
    if (!finished || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        err << "child " << arguments.join(' ') << ": "
            << (finished ? QStringLiteral("failed (exit %1)").arg(child.exitCode()) : QStringLiteral("timed out"))
            << "\n"
            << output << QString::fromUtf8(child.readAllStandardError());
        err.flush();
        return std::nullopt;
    }
    static const QRegularExpression result(QStringLiteral("^result (\\S+) (\\d+)$"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = result.match(output);
    if (!match.hasMatch())
        return Sample{};
    return Sample{match.captured(1).toDouble(), match.captured(2).toLongLong()};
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
    const auto child = [&](const char *mode) {
        return QStringList{QStringLiteral("--child"), QLatin1String(mode), configPath};
    };
    // Warm-up: the home page's caches, and the reader's answers and every page picture on disk.
    if (!runChild(child("fill-home"), root, err) || !runChild(child("swipe"), root, err))
        return 1;

    std::vector<double> homeMs, readerMs, homePeak, swipePeak;
    for (int run = 0; run < runs; ++run) {
        const std::optional<Sample> home = runChild(child("home"), root, err);
        const std::optional<Sample> reader = runChild(child("reader"), root, err);
        const std::optional<Sample> swipe = runChild(child("swipe"), root, err);
        if (!home || !reader || !swipe)
            return 1;
        homeMs.push_back(home->ms);
        homePeak.push_back(double(home->peakKb));
        readerMs.push_back(reader->ms);
        swipePeak.push_back(double(swipe->peakKb));
    }
    run.portal.stop();

    const double memoryRatio = median(swipePeak) / median(homePeak);
    const double timeRatio = median(readerMs) / median(homeMs);
    out << "portal " << run.url << ", window " << Screen::bounds().width() << "x" << Screen::bounds().height() << ", "
        << runs << " runs each, medians, every run in a fresh process\n";
    out << "(1) peak resident memory: reader swiping through every 2000x3000 page picture and back "
        << median(swipePeak) / 1024 << " MB, home page alone " << median(homePeak) / 1024 << " MB; ratio "
        << memoryRatio << " (target <= " << TargetRatio << ") " << (memoryRatio <= TargetRatio ? "MET" : "NOT MET")
        << "\n";
    out << "(2) window created to first paint: reader's first page picture (warm cache) " << median(readerMs)
        << " ms, home page's rows " << median(homeMs) << " ms; ratio " << timeRatio << " (target <= "
        << TargetRatio << ") " << (timeRatio <= TargetRatio ? "MET" : "NOT MET") << "\n";
    out.flush();
    return 0;
}
}

int main(int argc, char **argv)
{
    if (argc >= 4 && qstrcmp(argv[1], "--child") == 0) {
        QApplication app(argc, argv);
        Log::setQuiet(true);
        Bundle::setConfigPath(QString::fromLocal8Bit(argv[3]));
        const QByteArray mode = argv[2];
        if (mode == "home" || mode == "fill-home")
            return runHome(mode == "fill-home");
        if (mode == "reader" || mode == "swipe")
            return runReader(mode == "swipe");
        std::fprintf(stderr, "unknown child: %s\n", argv[2]);
        return 2;
    }
    return runParent(argc, argv);
}
