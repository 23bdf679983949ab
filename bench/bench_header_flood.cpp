// A picture host that sends header lines without end, against the network layer the client uses
// and against Qt's (which it used before), side by side, each in a fresh process (this program
// again with --side), so that what one side keeps does not count for the other.
//
// Each side keeps MaxPicturesPerHost pictures of the flooding host asked for (a request that
// ends is asked again; Qt's are aborted at the time limit, as the client did), and every half
// second asks a picture of another host and a portal answer. It prints the resident memory over
// the run and how the other host's pictures and the portal's answers fared: asked, answered,
// slowest. The client's side meets its targets when its memory grows by less than TargetGrowthMb
// over the run and every other request is answered within TargetAnswerMs.
//
//   bench_header_flood [--seconds N]
#include "BenchProcess.h"
#include "HttpClient.h"
#include "ObjectCensus.h"
#include "PortalStub.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {
const int DefaultSeconds = 30;
const double TimeLimitSeconds = 3;
const double TargetGrowthMb = 8;
const qint64 TargetAnswerMs = 1000;

struct Tally
{
    int asked = 0;
    int answered = 0;
    qint64 slowestMs = 0;
};

// Asks for `address` through the side's layer; `done` hears whether it was answered.
using Ask = std::function<void(const QString &address, std::function<void(bool answered)> done)>;

Ask clientAsk(bool json)
{
    if (json) {
        return [](const QString &address, std::function<void(bool)> done) {
            HttpClient::get(
                address, [done](const HttpClient::JsonAnswer &) { done(true); },
                [done](const QString &) { done(false); });
        };
    }
    return [](const QString &address, std::function<void(bool)> done) {
        HttpClient::getRaw(address, [done](const HttpAnswer &answer) { done(answer.error.isEmpty()); });
    };
}

// Qt's layer as the client used it: one manager for the portal, one for the pictures, a request
// aborted at its time limit.
Ask qtAsk(QNetworkAccessManager *nam)
{
    return [nam](const QString &address, std::function<void(bool)> done) {
        QNetworkReply *reply = nam->get(QNetworkRequest(QUrl(address)));
        auto *deadline = new QTimer(reply);
        deadline->setSingleShot(true);
        QObject::connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
        deadline->start(int(TimeLimitSeconds * 1000));
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done]() {
            reply->deleteLater();
            done(reply->error() == QNetworkReply::NoError);
        });
    };
}

int runSide(const QString &side, int seconds)
{
    HttpClient::setTimeoutSeconds(TimeLimitSeconds);
    PortalStub flooder;
    PortalStub calm;
    ScriptedReply flood{200, "image/jpeg", {}, 0, false};
    flood.floodHeaders = true;
    flooder.replyPath("/upload/flood.jpg", flood);
    calm.replyPath("/upload/calm.jpg", ScriptedReply{200, "image/jpeg", QByteArray(20000, 'p'), 0, false});
    calm.replyJson("news", "list", R"({"result_code":1})");

    QNetworkAccessManager portalManager;
    QNetworkAccessManager pictureManager;
    const bool qt = side == QLatin1String("qt");
    const Ask askPicture = qt ? qtAsk(&pictureManager) : clientAsk(false);
    const Ask askPortal = qt ? qtAsk(&portalManager) : clientAsk(true);

    QElapsedTimer clock;
    clock.start();
    bool running = true;
    int floodsEnded = 0;
    std::function<void()> keepFlooding = [&]() {
        askPicture(flooder.baseUrl() + "/upload/flood.jpg", [&](bool) {
            ++floodsEnded;
            if (running)
                keepFlooding();
        });
    };
    for (int i = 0; i < HttpClient::MaxPicturesPerHost; ++i)
        keepFlooding();

    Tally pictures;
    Tally portal;
    const auto measure = [&clock](Tally &tally) {
        ++tally.asked;
        const qint64 at = clock.elapsed();
        return [&tally, at, &clock](bool answered) {
            if (!answered)
                return;
            ++tally.answered;
            tally.slowestMs = std::max(tally.slowestMs, clock.elapsed() - at);
        };
    };
    QTimer others;
    QObject::connect(&others, &QTimer::timeout, [&]() {
        askPicture(calm.baseUrl() + "/upload/calm.jpg", measure(pictures));
        askPortal(calm.baseUrl() + "/default.php?client=iphone&mod=news&f=list", measure(portal));
    });
    others.start(500);

    double startMb = 0;
    double peakMb = 0;
    for (int second = 1; second <= seconds; ++second) {
        spinUntil([&] { return clock.elapsed() >= second * 1000; }, 2000);
        // The stubs live in this process: what they record of the requests is not the client's.
        flooder.clearRequests();
        calm.clearRequests();
        const double mb = ObjectCensus::statusKb("VmRSS") / 1024.0;
        if (second == 1)
            startMb = mb;
        peakMb = std::max(peakMb, mb);
        if (second % 5 == 0 || second == 1)
            std::printf("  %s %3d s: resident %.1f MB\n", qPrintable(side), second, mb);
        std::fflush(stdout);
    }
    others.stop();
    running = false;
    // Those still on their way are counted as not answered.
    const double endMb = ObjectCensus::statusKb("VmRSS") / 1024.0;
    std::printf("result side=%s start=%.1f end=%.1f peak=%.1f floods=%d pictures=%d/%d slowest_picture=%lld "
                "portal=%d/%d slowest_portal=%lld\n",
                qPrintable(side), startMb, endMb, peakMb, floodsEnded, pictures.answered, pictures.asked,
                static_cast<long long>(pictures.slowestMs), portal.answered, portal.asked,
                static_cast<long long>(portal.slowestMs));
    std::fflush(stdout);
    // The flood goes on; a Qt side would not end on its own.
    std::_Exit(0);
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"seconds", "How long each side is flooded.", "N", QString::number(DefaultSeconds)});
    parser.addOption({"side", "Run one side only (client or qt), in this process.", "side"});
    parser.process(app);
    const int seconds = std::max(2, parser.value("seconds").toInt());
    if (parser.isSet("side"))
        return runSide(parser.value("side"), seconds);

    QMap<QString, QString> results;
    for (const QString side : {"client", "qt"}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--side", side, "--seconds", QString::number(seconds)});
        if (!child.waitForStarted(10000) || !child.waitForFinished((seconds + 60) * 1000)) {
            child.kill();
            std::fprintf(stderr, "%s side did not finish\n", qPrintable(side));
            return 1;
        }
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        std::printf("%s", qPrintable(out));
        for (const QString &line : out.split('\n'))
            if (line.startsWith("result "))
                results.insert(side, line);
    }
    const auto field = [&results](const QString &side, const QString &name) {
        for (const QString &pair : results.value(side).split(' '))
            if (pair.startsWith(name + '='))
                return pair.section('=', 1);
        return QString();
    };
    const double growth = field("client", "peak").toDouble() - field("client", "start").toDouble();
    const bool answeredAll = field("client", "pictures").section('/', 0, 0).toInt() + 2
                                 >= field("client", "pictures").section('/', 1, 1).toInt()
                             && field("client", "portal").section('/', 0, 0).toInt() + 2
                                    >= field("client", "portal").section('/', 1, 1).toInt();
    const bool quick = field("client", "slowest_picture").toLongLong() < TargetAnswerMs
                       && field("client", "slowest_portal").toLongLong() < TargetAnswerMs;
    std::printf("client: memory grew %.1f MB over %d s (target < %.0f MB); other requests %s, slowest %s/%s ms "
                "(target < %lld ms)\n",
                growth, seconds, TargetGrowthMb, answeredAll ? "all answered" : "NOT all answered",
                qPrintable(field("client", "slowest_picture")), qPrintable(field("client", "slowest_portal")),
                static_cast<long long>(TargetAnswerMs));
    std::printf("qt:     memory %s -> %s MB; other host's pictures answered %s, portal %s\n",
                qPrintable(field("qt", "start")), qPrintable(field("qt", "peak")),
                qPrintable(field("qt", "pictures")), qPrintable(field("qt", "portal")));
    return growth < TargetGrowthMb && answeredAll && quick ? 0 : 1;
}
