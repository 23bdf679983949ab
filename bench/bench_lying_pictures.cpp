// The home page against the stub portal with the sample portal's answers, each start in a fresh
// process: once with its pictures as they are, once with every picture a GIF of a few dozen
// bytes whose logical screen claims 5600 x 5600 around one frame of 8 x 8 (decoding one as it
// claims would make a picture of 125 MB), and once with every picture a camera's 8000 x 6000
// JPEG of about 1 MB. Printed is the peak resident memory of each once every picture has come
// and been decoded, and how many pictures the downloader then holds (a picture refused leaves
// its placeholder and is not held); last, with every picture a 64 x 32 PNG of about 385 KB
// carrying 50 compressed text chunks that unpack to 7.9 MB each. The target is the starts with
// the lying GIFs and with the text-chunk PNGs each within 40 MB of the start with the pictures
// as they are. Then with every picture a progressive JPEG of 6000 x 4000 whose colour is not
// subsampled (its decoder would store 144 MB of coefficients) and a comment of length 0 before
// its frame: refused before it is decoded, within 40 MB of the start as it is too.
//
//   bench_lying_pictures [--runs N]
#include "BenchPortal.h"
#include "BenchProcess.h"
#include "HomeAnswers.h"
#include "HomeWindow.h"
#include "ImageDownloader.h"
#include "LargePictures.h"
#include "Median.h"
#include "TableView.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {
const int DefaultRuns = 3;
const int ChildTimeoutMs = 60000;
const int SettleMs = 1500;
const qint64 TargetKb = 40 * 1024;

QByteArray lyingGif()
{
    QByteArray bytes("GIF89a");
    bytes.append("\xe0\x15\xe0\x15\x80\x00\x00", 7); // a screen of 5600 x 5600, two colours
    bytes.append("\x00\x00\x00\xff\xff\xff", 6);
    bytes.append("\x2c\x00\x00\x00\x00\x08\x00\x08\x00\x00", 10); // one frame of 8 x 8
    bytes.append("\x02\x02\x44\x01\x00\x3b", 6);
    return bytes;
}

// A camera's picture: 8000 x 6000, drawn with enough detail to take about 1 MB as a JPEG.
QByteArray cameraJpeg()
{
    QImage image(8000, 6000, QImage::Format_RGB32);
    image.fill(QColor(0x6a8caf));
    QPainter painter(&image);
    for (int y = 0; y < image.height(); y += 300)
        for (int x = 0; x < image.width(); x += 400)
            painter.fillRect(x, y, 200, 150, QColor::fromHsv((x / 400 * 36 + y / 300 * 20) % 360, 160, 220));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(75);
    writer.write(image);
    return bytes;
}

// The progressive 6000 x 4000 JPEG of unsubsampled colour, a comment of length 0 before its
// frame.
QByteArray unsampledJpeg()
{
    QByteArray bytes = LargePictures::jpeg(QSize(6000, 4000), QColor(0x20, 0x90, 0xa0), true);
    bytes.replace(QByteArray("\x01\x22\x00", 3), QByteArray("\x01\x11\x00", 3));
    return bytes.insert(bytes.indexOf("\xFF\xC2"), QByteArray("\xFF\xFE\x00\x00", 4));
}

// One start of the home page, its pictures as they are ("normal"), lying GIFs ("lying"), the
// camera picture in the file named ("camera"), PNGs of text chunks ("text") or the unsampled
// JPEG ("unsampled"); prints its peak. 0 on success.
int child(const QString &mode, const QString &cameraFile)
{
    QByteArray camera;
    if (mode == QLatin1String("camera")) {
        QFile file(cameraFile);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "no camera picture at %s\n", qPrintable(cameraFile));
            return 1;
        }
        camera = file.readAll();
    }
    BenchPortal bench;
    if (!bench.ready)
        return 1;
    if (!replyHomeAnswers(bench.portal))
        return 1;
    const QByteArray textChunks = mode == QLatin1String("text")
                                      ? LargePictures::withTextChunks(LargePictures::png(QSize(64, 32), Qt::gray), 50,
                                                                      7'900'000)
                                      : QByteArray();
    const QHash<QString, QSize> paths = homePicturePaths();
    for (auto it = paths.cbegin(); it != paths.cend(); ++it) {
        if (mode == QLatin1String("lying"))
            bench.portal.replyPath(it.key(), ScriptedReply{200, "image/gif", lyingGif(), 0, false});
        else if (mode == QLatin1String("camera"))
            bench.portal.replyPath(it.key(), ScriptedReply{200, "image/jpeg", camera, 0, false});
        else if (mode == QLatin1String("text"))
            bench.portal.replyPath(it.key(), ScriptedReply{200, "image/png", textChunks, 0, false});
        else if (mode == QLatin1String("unsampled"))
            bench.portal.replyPath(it.key(), ScriptedReply{200, "image/jpeg", unsampledJpeg(), 0, false});
        else
            bench.portal.replyPath(it.key(), ScriptedReply{200, "image/png", PageTestKit::png(it.value()), 0, false});
    }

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
    std::printf("result peak=%lld pictures=%d held=%d\n", static_cast<long long>(peakResidentKb()), asked,
                ImageDownloader::shared().memoryCount());
    std::fflush(stdout);
    return 0;
}

// The peak of one start in a fresh process, in kB, the pictures it asked for and those the
// downloader holds; 0 on failure.
qint64 run(const QString &program, const char *mode, const QString &cameraFile, int *pictures, int *held)
{
    QProcess process;
    process.start(program, {QStringLiteral("--child"), QLatin1String(mode), cameraFile});
    if (!process.waitForFinished(ChildTimeoutMs) || process.exitCode() != 0) {
        std::fprintf(stderr, "child %s failed: %s\n", mode, process.readAllStandardError().constData());
        return 0;
    }
    static const QRegularExpression result(QStringLiteral("result peak=(\\d+) pictures=(\\d+) held=(\\d+)"));
    const QRegularExpressionMatch match = result.match(QString::fromUtf8(process.readAllStandardOutput()));
    if (!match.hasMatch())
        return 0;
    *pictures = match.captured(2).toInt();
    *held = match.captured(3).toInt();
    return match.captured(1).toLongLong();
}
}

int main(int argc, char **argv)
{
    useOffscreenUnlessNamed();
    for (int i = 1; i + 2 < argc; ++i) {
        if (qstrcmp(argv[i], "--child") == 0) {
            QApplication app(argc, argv);
            return child(QString::fromLocal8Bit(argv[i + 1]), QString::fromLocal8Bit(argv[i + 2]));
        }
    }
    QApplication app(argc, argv);
    const int runs = countOption(argc, argv, "--runs", DefaultRuns);
    QTemporaryDir folder;
    const QString cameraFile = folder.filePath(QStringLiteral("camera.jpg"));
    {
        QFile file(cameraFile);
        if (!folder.isValid() || !file.open(QIODevice::WriteOnly) || file.write(cameraJpeg()) <= 0) {
            std::fprintf(stderr, "cannot write the camera picture\n");
            return 1;
        }
    }
    const char *const modes[] = {"normal", "lying", "camera", "text", "unsampled"};
    const int Modes = 5;
    std::vector<double> peaks[Modes];
    int pictures[Modes] = {};
    int held[Modes] = {};
    for (int r = 0; r < runs; ++r) {
        for (int m = 0; m < Modes; ++m) {
            const qint64 peak = run(app.applicationFilePath(), modes[m], cameraFile, &pictures[m], &held[m]);
            if (peak == 0)
                return 1;
            peaks[m].push_back(double(peak));
        }
    }
    const double over[Modes] = {0, median(peaks[1]) - median(peaks[0]), 0, median(peaks[3]) - median(peaks[0]),
                                median(peaks[4]) - median(peaks[0])};
    const QString names[Modes] = {QStringLiteral("pictures as they are"), QStringLiteral("pictures lying GIFs"),
                                  QStringLiteral("pictures 8000x6000 JPEGs (%1 KB)").arg(QFileInfo(cameraFile).size() / 1024),
                                  QStringLiteral("pictures PNGs of text chunks"),
                                  QStringLiteral("pictures unsampled JPEGs behind a comment")};
    bool missed = false;
    for (int m = 0; m < Modes; ++m) {
        const QByteArray name = QStringLiteral("home start, %1 %2").arg(pictures[m]).arg(names[m]).toUtf8();
        std::printf("%-60s peak %7.1f MB (median of %d), %d held", name.constData(), median(peaks[m]) / 1024, runs,
                    held[m]);
        if (m == 1 || m == 3 || m == 4) {
            std::printf(", %+.1f MB%s", over[m] / 1024, over[m] <= TargetKb ? "" : "  over the target");
            missed = missed || over[m] > TargetKb;
        }
        std::printf("\n");
    }
    return missed ? 2 : 0;
}
