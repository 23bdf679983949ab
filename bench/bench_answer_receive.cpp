// Receiving one answer: a portal stub on this machine serves JSON answers of 1, 4 and 12 MB
// with a Content-Length, and each is asked for in rounds. For each size it prints the medians
// of the time from the request to the answer on the main thread, as raw bytes (the network
// layer alone) and read and decoded (HttpClient::get), once with the main thread idle and once
// with it busy 10 ms of every 12 ms (as when a page builds its rows), and the main thread's
// processor time per answer (idle main thread). Then the answers of 1 and 12 MB packed with gzip,
// zstd and br (packed once, before the rounds): the median time until the unpacked bytes are on
// the main thread, and each packing's against gzip's (target: within 1.5x).
//
//   bench_answer_receive [--rounds N]
#include "CurlTransport.h"
#include "HttpClient.h"
#include "Median.h"
#include "ThreadTime.h"
#include "PortalStub.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace {
const int DefaultRounds = 9;
const int BusyMs = 10;
const int BusyEveryMs = 12;
// How much slower than gzip another packing of the same answer may come through the network layer.
const double PackedTarget = 1.5;

// A list answer of about `bytes` bytes, as the portal sends them.
QByteArray answerOfSize(qint64 bytes)
{
    QByteArray answer = R"({"result_code":"1","list":[)";
    for (int i = 0; answer.size() < bytes - 200; ++i) {
        if (i > 0)
            answer += ',';
        answer += R"({"id":")" + QByteArray::number(i) + R"(","title":"第)" + QByteArray::number(i)
                  + R"(条新闻的标题","summary":"一段不长的摘要, 有中文也有 ASCII text 在里面","time":"2026-12-14 08:00:00"})";
    }
    answer += "]}";
    return answer;
}

// The network layer alone: one GET, its answer's bytes handed to `done` on the main thread.
void askRaw(const QString &address, std::function<void(const HttpAnswer &)> done)
{
    static CurlTransport transport(QStringLiteral("bench"), HttpClient::MaxInFlight);
    Outgoing request;
    request.address = address;
    request.verb = "GET";
    request.done = std::move(done);
    transport.start(std::move(request), HttpClient::timeoutSeconds(), HttpClient::maxAnswerBytes());
}

void askDecoded(const QString &address, std::function<void(bool ok)> done)
{
    HttpClient::get(
        address, [done](const HttpClient::JsonAnswer &answer) { done(!answer.object.isEmpty()); },
        [done](const QString &) { done(false); });
}

struct Round
{
    double wallMs = 0;
    double mainCpuMs = 0;
    bool ok = false;
};

// One request, waited for in an event loop that sleeps while nothing comes, so that the main
// thread's processor time is what the answer cost it.
Round once(const QString &address, bool decoded, qint64 expectedBytes)
{
    Round round;
    QEventLoop loop;
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    const double cpuBefore = threadCpuMs();
    clock.start();
    const auto finish = [&](bool ok) {
        round.wallMs = clock.nsecsElapsed() / 1e6;
        round.mainCpuMs = threadCpuMs() - cpuBefore;
        round.ok = ok;
        loop.quit();
    };
    if (decoded)
        askDecoded(address, finish);
    else
        askRaw(address, [&](const HttpAnswer &answer) {
            finish(answer.error.isEmpty() && answer.body.size() == expectedBytes);
        });
    loop.exec();
    return round;
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"rounds", "Rounds per figure (the median is printed).", "N", QString::number(DefaultRounds)});
    parser.process(app);
    const int rounds = std::max(1, parser.value("rounds").toInt());

    PortalStub portal;
    const QList<int> sizesMb{1, 4, 12};
    QHash<int, qint64> bodyBytes;
    for (const int mb : sizesMb) {
        const QByteArray body = answerOfSize(qint64(mb) * 1024 * 1024);
        bodyBytes.insert(mb, body.size());
        portal.replyJson("answer", QString::number(mb), body);
    }

    // The main thread busy 10 ms of every 12 ms.
    QTimer busy;
    busy.setTimerType(Qt::PreciseTimer);
    busy.setInterval(BusyEveryMs);
    QObject::connect(&busy, &QTimer::timeout, [] {
        QElapsedTimer spin;
        spin.start();
        while (spin.elapsed() < BusyMs) {
        }
    });

    bool allOk = true;
    std::printf("%-6s %-8s %14s %14s %16s\n", "size", "kind", "idle ms", "busy ms", "main-thread ms");
    for (const int mb : sizesMb) {
        const QString address =
            portal.baseUrl() + "/default.php?client=iphone&mod=answer&f=" + QString::number(mb);
        for (const bool decoded : {false, true}) {
            std::vector<double> idle, loaded, mainCpu;
            // Idle and busy rounds alternate, so that both see the machine alike.
            for (int i = 0; i < rounds; ++i) {
                const Round quiet = once(address, decoded, bodyBytes.value(mb));
                busy.start();
                const Round hurried = once(address, decoded, bodyBytes.value(mb));
                busy.stop();
                portal.clearRequests();
                allOk = allOk && quiet.ok && hurried.ok;
                idle.push_back(quiet.wallMs);
                mainCpu.push_back(quiet.mainCpuMs);
                loaded.push_back(hurried.wallMs);
            }
            std::printf("%3d MB %-8s %14.1f %14.1f %16.1f\n", mb, decoded ? "decoded" : "raw", median(idle),
                        median(loaded), median(mainCpu));
            std::fflush(stdout);
        }
    }

    // The same answers packed: what the network layer's unpacking costs, each packing against gzip.
    struct Packing
    {
        const char *label;
        QByteArray (*pack)(const QByteArray &);
    };
    const Packing packings[] = {{"gzip", PortalStub::gzip}, {"zstd", PortalStub::zstd}, {"br", PortalStub::brotli}};
    bool withinTarget = true;
    std::printf("\n%-6s %-8s %12s %14s %12s\n", "size", "packing", "packed KB", "idle ms", "x gzip");
    for (const int mb : {1, 12}) {
        const QByteArray body = answerOfSize(qint64(mb) * 1024 * 1024);
        double gzipMs = 0;
        for (const Packing &packing : packings) {
            const QByteArray packed = packing.pack(body);
            ScriptedReply reply;
            reply.body = packed;
            reply.headers = {{"Content-Encoding", packing.label}};
            const QString f = QStringLiteral("%1-%2").arg(mb).arg(QLatin1String(packing.label));
            portal.reply("packed", f, reply);
            const QString address = portal.baseUrl() + "/default.php?client=iphone&mod=packed&f=" + f;
            std::vector<double> idle;
            for (int i = 0; i < rounds; ++i) {
                const Round round = once(address, false, body.size());
                portal.clearRequests();
                allOk = allOk && round.ok;
                idle.push_back(round.wallMs);
            }
            const double ms = median(idle);
            if (gzipMs == 0)
                gzipMs = ms;
            const double ratio = ms / gzipMs;
            withinTarget = withinTarget && ratio <= PackedTarget;
            std::printf("%3d MB %-8s %12lld %14.1f %12.2f\n", mb, packing.label, qlonglong(packed.size() / 1024), ms,
                        ratio);
            std::fflush(stdout);
        }
    }
    if (!allOk)
        std::printf("some answers did not arrive whole\n");
    if (!withinTarget)
        std::printf("a packing is more than %.1fx slower than gzip\n", PackedTarget);
    return allOk && withinTarget ? 0 : 1;
}
