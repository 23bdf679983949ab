#pragma once

// What the benchmarks that measure whole processes share: the peak resident memory of this
// process, a wait that keeps the event loop turning, and the sample portal as a child process
// with a configuration that points at it.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>

// VmHWM of this process in kB, 0 where /proc is not there.
inline qint64 peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    static const QRegularExpression line(QStringLiteral("^VmHWM:\\s+(\\d+)\\s+kB"),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

// Turns the event loop until `condition` holds; false when `timeoutMs` passed first. Objects
// whose deletion was put off are deleted on the way, as the application's running loop does
// (processEvents alone leaves those asked for outside any loop).
inline bool spinUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// The sample portal on a free port of 127.0.0.1, killed whatever way the parent leaves.
class SamplePortalProcess
{
public:
    ~SamplePortalProcess() { stop(); }

    // The portal's address once it listens; empty when it did not start.
    QString start(const QString &program)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, {QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                                  QStringLiteral("0")});
        if (!m_process.waitForStarted(10000))
            return QString();
        static const QRegularExpression listening(QStringLiteral("sample portal listening on (\\S+)"));
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 20000 && m_process.state() == QProcess::Running) {
            if (m_process.canReadLine() || m_process.waitForReadyRead(500)) {
                while (m_process.canReadLine()) {
                    const QRegularExpressionMatch match =
                        listening.match(QString::fromUtf8(m_process.readLine()).trimmed());
                    if (match.hasMatch())
                        return match.captured(1);
                }
            }
        }
        return QString();
    }

    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

private:
    QProcess m_process;
};

// Writes the application's own configuration to `path`, its portal address replaced by
// `portalUrl`; false when the bundle's list has no portal address or the file cannot be written.
inline bool writeConfig(const QString &portalUrl, const QString &path)
{
    QFile builtIn(QStringLiteral(":/bundle/config.plist"));
    if (!builtIn.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(builtIn.readAll());
    static const QRegularExpression address(QStringLiteral("http://127\\.0\\.0\\.1:\\d+"));
    if (!text.contains(address))
        return false;
    text.replace(address, portalUrl);
    QFile config(path);
    return config.open(QIODevice::WriteOnly) && config.write(text.toUtf8()) > 0;
}

// The parent's side of a benchmark that measures fresh processes: the options "--runs N" and
// "--portal PATH", a temporary data root, the sample portal and a configuration pointing at it.
struct ParentRun
{
    int runs = 1;
    QTemporaryDir dataRoot;
    SamplePortalProcess portal;
    QString configPath;
    QString root; // the children's data folder
    QString url;  // the portal's address

    // False, with the reason on `err`, when something could not be set up.
    bool prepare(const QStringList &args, int defaultRuns, const QString &defaultPortal, QTextStream &err)
    {
        runs = defaultRuns;
        QString portalProgram = defaultPortal;
        for (int i = 1; i + 1 < args.size(); i += 2) {
            if (args[i] == QLatin1String("--runs"))
                runs = std::max(1, args[i + 1].toInt());
            else if (args[i] == QLatin1String("--portal"))
                portalProgram = args[i + 1];
        }
        if (!dataRoot.isValid()) {
            err << "no temporary data root\n";
            return false;
        }
        url = portal.start(portalProgram);
        if (url.isEmpty()) {
            err << "the sample portal did not start: " << portalProgram << "\n";
            return false;
        }
        configPath = dataRoot.filePath(QStringLiteral("config.plist"));
        if (!writeConfig(url, configPath)) {
            err << "cannot write the config list for " << url << "\n";
            return false;
        }
        root = dataRoot.filePath(QStringLiteral("data"));
        QDir().mkpath(root);
        return true;
    }
};
