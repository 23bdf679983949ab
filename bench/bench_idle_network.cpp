// What the network layer costs while nothing is on the wire, and what it keeps for the next
// page. A portal stub on this machine answers one portal request and one picture; then, idle,
// it counts for SECONDS how often the network threads woke (the transport's own count, and the
// voluntary context switches of every thread but the main one, from /proc). Then 4 rounds of 50
// pictures, from one host and from five, answered in 5 to 45 ms each: the connections opened.
//
//   bench_idle_network [--seconds N]
#include "HttpClient.h"
#include "PortalStub.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTest>
#include <cstdio>
#include <unistd.h>

namespace {

// Voluntary context switches of every thread of this process but the main one.
qint64 otherThreadsSwitches()
{
    qint64 total = 0;
    const QString mainThread = QString::number(getpid());
    for (const QString &task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (task == mainThread)
            continue;
        QFile status("/proc/self/task/" + task + "/status");
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:"))
                total += line.mid(24).trimmed().toLongLong();
        }
    }
    return total;
}

int connectionsFor(int hosts)
{
    std::vector<std::unique_ptr<PortalStub>> stubs;
    for (int h = 0; h < hosts; ++h) {
        stubs.push_back(std::make_unique<PortalStub>());
        for (int i = 0; i < 50; ++i)
            stubs.back()->replyPath("/p" + QString::number(i) + ".jpg",
                                    ScriptedReply{200, "image/jpeg", "\xff\xd8jpeg", 5 + (i * 7) % 40, false});
    }
    for (int round = 0; round < 4; ++round) {
        int ended = 0;
        for (int i = 0; i < 50; ++i)
            HttpClient::getRaw(stubs.at(i % hosts)->baseUrl() + "/p" + QString::number(i) + ".jpg",
                               [&ended](const HttpAnswer &) { ++ended; });
        QTest::qWaitFor([&ended] { return ended == 50; }, 60000);
        QTest::qWait(100);
    }
    int connections = 0;
    for (const auto &stub : stubs) {
        QSet<quint64> seen;
        for (const RecordedRequest &request : stub->requests())
            seen.insert(request.connection);
        connections += int(seen.size());
    }
    return connections;
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption seconds("seconds", "idle time measured", "N", "30");
    parser.addOption(seconds);
    parser.process(app);
    const int idleSeconds = qMax(1, parser.value(seconds).toInt());

    PortalStub portal;
    portal.replyJson("news", "list", R"({"result_code":1})");
    portal.replyPath("/a.jpg", ScriptedReply{200, "image/jpeg", "\xff\xd8jpeg", 0, false});
    bool json = false;
    bool picture = false;
    HttpClient::get(
        portal.baseUrl() + "/default.php?client=iphone&mod=news&f=list", [&json](const auto &) { json = true; },
        [&json](const auto &) { json = true; });
    HttpClient::getRaw(portal.baseUrl() + "/a.jpg", [&picture](const HttpAnswer &) { picture = true; });
    QTest::qWaitFor([&] { return json && picture; }, 10000);
    QTest::qWait(500);

    const quint64 wakeUps = HttpClient::networkWakeUps();
    const qint64 switches = otherThreadsSwitches();
    QTest::qWait(idleSeconds * 1000);
    std::printf("idle %d s: network threads woke %llu times; other threads' voluntary switches %lld\n", idleSeconds,
                static_cast<unsigned long long>(HttpClient::networkWakeUps() - wakeUps),
                static_cast<long long>(otherThreadsSwitches() - switches));
    std::printf("4 rounds of 50 pictures, one host: %d connections\n", connectionsFor(1));
    std::printf("4 rounds of 50 pictures, five hosts: %d connections\n", connectionsFor(5));
    return 0;
}
