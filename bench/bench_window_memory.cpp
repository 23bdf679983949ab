// The program in a real window, as a new user starts it, against a bare Qt widget window
// showing Chinese text on the same display: the peak resident memory (VmHWM) of each once the
// home page has painted, and the program's again after its first web page has opened and
// closed.
//
// Each window runs in its own process on an X server of its own (Xvfb on a free display
// number, started here), as scripts/run starts the program: the sample portal on loopback, a
// fresh data folder and a configuration pointing at the portal. The home page is measured eight
// seconds after start. The program then opens the in-app web page on a page of the sample
// portal (through its benchmark hook, PORTAL_BENCH_WEB_PAGE), closes it two seconds after it has
// loaded, and is measured three seconds later. Figures are medians over the runs.
//
// Targets: the home page's peak at most twice the bare window's; after the web page has closed,
// the resident memory back near the home page's (most of the engine's cost given back).
//
//   bench_window_memory [--runs N] [--portal PATH] [--program PATH]
#include "BenchProcess.h"
#include "Median.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QStandardPaths>
#include <QThread>
#include <cstdio>
#include <optional>

namespace {
constexpr int HomeShownMs = 8000;
constexpr int WebOpensAtMs = 9000;
constexpr int AfterCloseMs = 3000;
constexpr int StepTimeoutMs = 60000;

struct Memory
{
    qint64 peakKb = 0;     // VmHWM
    qint64 residentKb = 0; // VmRSS
};

// VmHWM and VmRSS of a running process; nothing when it has gone.
std::optional<Memory> memoryOf(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    const QString text = QString::fromLatin1(status.readAll());
    static const QRegularExpression hwm(QStringLiteral("^VmHWM:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    static const QRegularExpression rss(QStringLiteral("^VmRSS:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const auto peak = hwm.match(text);
    const auto resident = rss.match(text);
    if (!peak.hasMatch() || !resident.hasMatch())
        return std::nullopt;
    return Memory{peak.captured(1).toLongLong(), resident.captured(1).toLongLong()};
}

// An X server on the first free display from :90, killed with this object.
class VirtualDisplay
{
public:
    ~VirtualDisplay()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000))
                m_server.kill();
        }
    }

    // The display's name (":93"), empty when no server could be started.
    QString start()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty())
            return QString();
        for (int n = 90; n < 190; ++n) {
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
            if (QFileInfo::exists(socket) || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            m_server.setProcessChannelMode(QProcess::MergedChannels);
            m_server.start(program, {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                                     QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (!m_server.waitForStarted(5000))
                return QString();
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < 10000 && m_server.state() == QProcess::Running && !QFileInfo::exists(socket))
                QThread::msleep(50);
            if (m_server.state() == QProcess::Running && QFileInfo::exists(socket))
                return QStringLiteral(":%1").arg(n);
            // Taken by another server meanwhile: the next number.
            m_server.kill();
            m_server.waitForFinished(2000);
        }
        return QString();
    }

private:
    QProcess m_server;
};

// A child process whose standard output is read line by line.
class Child
{
public:
    ~Child()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool start(const QString &program, const QStringList &arguments, const QProcessEnvironment &env)
    {
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(program, arguments);
        return m_process.waitForStarted(10000);
    }

    qint64 pid() const { return m_process.processId(); }
    bool running() const { return m_process.state() == QProcess::Running; }

    // Waits for a line of standard output; false when the child ended or the time ran out.
    bool waitForLine(const QByteArray &line, int timeoutMs)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < timeoutMs) {
            while (m_process.canReadLine())
                if (m_process.readLine().trimmed() == line)
                    return true;
            if (m_process.state() != QProcess::Running)
                return false;
            m_process.waitForReadyRead(200);
        }
        return false;
    }

    // Sleeps, noticing an early end.
    bool stayUp(int ms)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < ms) {
            if (m_process.state() != QProcess::Running)
                return false;
            m_process.waitForFinished(qMin<qint64>(200, ms - waited.elapsed() + 1));
        }
        return m_process.state() == QProcess::Running;
    }

private:
    QProcess m_process;
};

QProcessEnvironment windowEnvironment(const QString &display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("DISPLAY"), display);
    // As scripts/run starts the program.
    if (!env.contains(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS")))
        env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--no-sandbox"));
    return env;
}

// The bare window: a label of Chinese text filling a window of the phone's size.
int runBare(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("城市新闻：市区新开三条公交线路，沿线居民出行更方便。"));
    label.setWordWrap(true);
    label.setAlignment(Qt::AlignTop | Qt::AlignLeft);
    label.resize(375, 667);
    label.show();
    return app.exec();
}

struct AppSample
{
    Memory home;
    Memory open;   // the web page loaded
    Memory closed; // three seconds after it closed
};

std::optional<Memory> sampleBare(const QString &display, QTextStream &err)
{
    Child child;
    if (!child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), QStringLiteral("bare")},
                     windowEnvironment(display))) {
        err << "the bare window did not start\n";
        return std::nullopt;
    }
    if (!child.stayUp(HomeShownMs)) {
        err << "the bare window ended early\n";
        return std::nullopt;
    }
    return memoryOf(child.pid());
}

std::optional<AppSample> sampleApp(const QString &program, const ParentRun &run, const QString &display, int index,
                                   QTextStream &err)
{
    // A fresh data folder each run: the program as a new user starts it.
    const QString dataDir = run.root + QStringLiteral("/run-%1").arg(index);
    QDir().mkpath(dataDir);
    QProcessEnvironment env = windowEnvironment(display);
    env.insert(QStringLiteral("PORTAL_BENCH_WEB_PAGE"), run.url + QStringLiteral("/h/zhengwu.html"));
    env.insert(QStringLiteral("PORTAL_BENCH_WEB_AT_MS"), QString::number(WebOpensAtMs));
    Child child;
    if (!child.start(program, {QStringLiteral("--data-dir"), dataDir, QStringLiteral("--config"), run.configPath},
                     env)) {
        err << "the program did not start: " << program << "\n";
        return std::nullopt;
    }
    AppSample sample;
    if (!child.stayUp(HomeShownMs)) {
        err << "the program ended before its home page was measured\n";
        return std::nullopt;
    }
    std::optional<Memory> home = memoryOf(child.pid());
    if (!home || !child.waitForLine("web page loaded", StepTimeoutMs)) {
        err << "the web page did not load\n";
        return std::nullopt;
    }
    std::optional<Memory> open = memoryOf(child.pid());
    if (!open || !child.waitForLine("web page closed", StepTimeoutMs) || !child.stayUp(AfterCloseMs)) {
        err << "the web page did not close\n";
        return std::nullopt;
    }
    std::optional<Memory> closed = memoryOf(child.pid());
    if (!closed)
        return std::nullopt;
    return AppSample{*home, *open, *closed};
}

double mb(double kb)
{
    return kb / 1024.0;
}

template <class T, class F>
double medianOf(const std::vector<T> &samples, F pick)
{
    std::vector<double> values;
    for (const T &sample : samples)
        values.push_back(double(pick(sample)));
    return median(values);
}
}

int main(int argc, char **argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "--child") == 0 && qstrcmp(argv[2], "bare") == 0)
        return runBare(argc, argv);

    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString program = QStringLiteral(PORTAL_CLIENT_PROGRAM);
    const QStringList args = app.arguments();
    QStringList rest{args.value(0)};
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--program") && i + 1 < args.size())
            program = args[++i];
        else
            rest << args[i];
    }
    ParentRun run;
    if (!run.prepare(rest, 3, QStringLiteral(SAMPLE_PORTAL_PROGRAM), err))
        return 1;
    VirtualDisplay server;
    const QString display = server.start();
    if (display.isEmpty()) {
        err << "no X server could be started (is Xvfb installed?)\n";
        return 1;
    }

    std::vector<Memory> bare;
    std::vector<AppSample> apps;
    for (int i = 0; i < run.runs; ++i) {
        const std::optional<Memory> b = sampleBare(display, err);
        const std::optional<AppSample> a = sampleApp(program, run, display, i, err);
        if (!b || !a)
            return 1;
        bare.push_back(*b);
        apps.push_back(*a);
    }

    const double barePeak = medianOf(bare, [](const Memory &m) { return m.peakKb; });
    const double homePeak = medianOf(apps, [](const AppSample &s) { return s.home.peakKb; });
    const double homeResident = medianOf(apps, [](const AppSample &s) { return s.home.residentKb; });
    const double openPeak = medianOf(apps, [](const AppSample &s) { return s.open.peakKb; });
    const double openResident = medianOf(apps, [](const AppSample &s) { return s.open.residentKb; });
    const double closedPeak = medianOf(apps, [](const AppSample &s) { return s.closed.peakKb; });
    const double closedResident = medianOf(apps, [](const AppSample &s) { return s.closed.residentKb; });
    out.setRealNumberPrecision(3);
    out << "runs: " << run.runs << " on display " << display << "\n";
    out << "bare widget window, " << HomeShownMs / 1000 << " s after start:  peak " << mb(barePeak) << " MB\n";
    out << "home page, " << HomeShownMs / 1000 << " s after start:           peak " << mb(homePeak) << " MB, resident "
        << mb(homeResident) << " MB\n";
    out << "ratio home / bare (peak memory): " << homePeak / barePeak << " (target at most 2)\n";
    out << "first web page loaded:              peak " << mb(openPeak) << " MB, resident " << mb(openResident)
        << " MB\n";
    out << "web page closed, " << AfterCloseMs / 1000 << " s later:          peak " << mb(closedPeak)
        << " MB, resident " << mb(closedResident) << " MB\n";
    const double engineCost = openResident - homeResident;
    if (engineCost > 0)
        out << "share of the web page's cost given back on closing: "
            << (openResident - closedResident) / engineCost * 100 << " %\n";
    return 0;
}
