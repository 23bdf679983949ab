// The home page against the stub portal with the sample portal's answers, each start in a fresh
// process: once with its pictures as they are, once with every picture a GIF of a few dozen
// bytes whose logical screen claims 5600 x 5600 around one frame of 8 x 8 (decoding one as it
// claims would make a picture of 125 MB). Printed is the peak resident memory of each once
// every picture has come and been decoded; the target is the start with the lying GIFs within
// 40 MB of the other.
//
//   bench_lying_pictures [--runs N]
#include "BenchPortal.h"
#include "BenchProcess.h"
#include "HomeWindow.h"
#include "ImageDownloader.h"
#include "Median.h"
#include "TableView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <cstdio>
#include <vector>

namespace {
const int DefaultRuns = 3;
const int ChildTimeoutMs = 60000;
const int SettleMs = 1500;
const qint64 TargetKb = 40 * 1024;

// The answers of a home page start: splash and sliders, columns, channels, the columns' news.
const struct
{
    const char *mod;
    const char *f;
    const char *fixture;
} Answers[] = {{"pic_slider", "list", "pic_slider/list@channel_id=203.json"},
               {"client_column", "list_of_site", "client_column/list_of_site.json"},
               {"channel", "list_by_site_id", "channel/list_by_site_id.json"},
               {"document_news", "list_of_site", "document_news/list_of_site.json"},
               {"document_news", "list_of_channel", "document_news/list_of_channel@channel_id=100002.json"},
               {"document_news", "list_of_channels", "document_news/list_of_channels.json"}};

QByteArray lyingGif()
{
    QByteArray bytes("GIF89a");
    bytes.append("\xe0\x15\xe0\x15\x80\x00\x00", 7); // a screen of 5600 x 5600, two colours
    bytes.append("\x00\x00\x00\xff\xff\xff", 6);
    bytes.append("\x2c\x00\x00\x00\x00\x08\x00\x08\x00\x00", 10); // one frame of 8 x 8
    bytes.append("\x02\x02\x44\x01\x00\x3b", 6);
    return bytes;
}

// Every picture path the answers name, with the size its "WxH" part asks for.
QHash<QString, QSize> picturePaths()
{
    QHash<QString, QSize> paths;
    static const QRegularExpression upload(QStringLiteral("\"(?:\\{\\{BASE\\}\\})?(/upload/[^\"]+\\.(?:jpg|png))\""));
    static const QRegularExpression size(QStringLiteral("/(\\d+)x(\\d+)/"));
    for (const auto &answer : Answers) {
        QFile file(PortalStub::fixturesDir() + QLatin1Char('/') + QLatin1String(answer.fixture));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto it = upload.globalMatch(text); it.hasNext();) {
            const QString path = it.next().captured(1);
            const QRegularExpressionMatch wxh = size.match(path);
            paths.insert(path, wxh.hasMatch() ? QSize(wxh.captured(1).toInt(), wxh.captured(2).toInt())
                                              : QSize(640, 400));
        }
    }
    return paths;
}

// One start of the home page; prints its peak. 0 on success.
int child(bool lying)
{
    BenchPortal bench;
    if (!bench.ready)
        return 1;
    for (const auto &answer : Answers) {
        if (!bench.portal.replyFixture(QLatin1String(answer.mod), QLatin1String(answer.f),
                                       QLatin1String(answer.fixture))) {
            std::fprintf(stderr, "the fixture %s is missing\n", answer.fixture);
            return 1;
        }
    }
    const QHash<QString, QSize> paths = picturePaths();
    for (auto it = paths.cbegin(); it != paths.cend(); ++it)
        bench.portal.replyPath(it.key(), lying ? ScriptedReply{200, "image/gif", lyingGif(), 0, false}
                                               : ScriptedReply{200, "image/png", PageTestKit::png(it.value()), 0, false});

    HomeWindow opened;
    const auto pictureRequests = [&bench] {
        int count = 0;
        for (const RecordedRequest &request : bench.portal.requests())
            count += request.path.startsWith(QLatin1String("/upload/"));
        return count;
    };
    const bool shown = spinUntil(
        [&] {
            auto *table = opened.home ? opened.home->findChild<TableView *>(QStringLiteral("tableView1")) : nullptr;
            return table && table->numberOfRowsInSection(0) > 0 && pictureRequests() > 0;
        },
        ChildTimeoutMs / 2);
    if (!shown) {
        std::fprintf(stderr, "the home page never showed its rows\n");
        return 1;
    }
    // Settled: nothing read, downloaded or decoded, and no picture asked for, for a while.
    QElapsedTimer quiet;
    quiet.start();
    int asked = pictureRequests();
    spinUntil(
        [&] {
            if (ImageDownloader::shared().loadsUnderWay() > 0 || pictureRequests() != asked) {
                asked = pictureRequests();
                quiet.restart();
            }
            return quiet.elapsed() > SettleMs;
        },
        ChildTimeoutMs / 2);
    std::printf("result peak=%lld pictures=%d\n", static_cast<long long>(peakResidentKb()), asked);
    std::fflush(stdout);
    return 0;
}

// The peak of one start in a fresh process, in kB, and the pictures it asked for; 0 on failure.
qint64 run(const QString &program, const char *mode, int *pictures)
{
    QProcess process;
    process.start(program, {QStringLiteral("--child"), QLatin1String(mode)});
    if (!process.waitForFinished(ChildTimeoutMs) || process.exitCode() != 0) {
        std::fprintf(stderr, "child %s failed: %s\n", mode, process.readAllStandardError().constData());
        return 0;
    }
    static const QRegularExpression result(QStringLiteral("result peak=(\\d+) pictures=(\\d+)"));
    const QRegularExpressionMatch match = result.match(QString::fromUtf8(process.readAllStandardOutput()));
    if (!match.hasMatch())
        return 0;
    *pictures = match.captured(2).toInt();
    return match.captured(1).toLongLong();
}
}

int main(int argc, char **argv)
{
    useOffscreenUnlessNamed();
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--child") == 0) {
            QApplication app(argc, argv);
            return child(qstrcmp(argv[i + 1], "lying") == 0);
        }
    }
    QCoreApplication app(argc, argv);
    const int runs = countOption(argc, argv, "--runs", DefaultRuns);
    std::vector<double> normal, lying;
    int normalPictures = 0;
    int lyingPictures = 0;
    for (int r = 0; r < runs; ++r) {
        const qint64 a = run(app.applicationFilePath(), "normal", &normalPictures);
        const qint64 b = run(app.applicationFilePath(), "lying", &lyingPictures);
        if (a == 0 || b == 0)
            return 1;
        normal.push_back(double(a));
        lying.push_back(double(b));
    }
    const double over = median(lying) - median(normal);
    const QByteArray asTheyAre = QStringLiteral("home start, %1 pictures as they are").arg(normalPictures).toUtf8();
    const QByteArray asGifs = QStringLiteral("home start, %1 pictures lying GIFs").arg(lyingPictures).toUtf8();
    std::printf("%-40s peak %7.1f MB (median of %d)\n", asTheyAre.constData(), median(normal) / 1024, runs);
    std::printf("%-40s peak %7.1f MB (median of %d), %+.1f MB%s\n", asGifs.constData(), median(lying) / 1024, runs,
                over / 1024, over <= TargetKb ? "" : "  over the target");
    return over <= TargetKb ? 0 : 2;
}
