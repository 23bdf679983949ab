// Pictures slow to decode: progressive JPEGs of thousands of scans of a few bytes each, every
// one a pass of the decoder over the whole picture (6000 x 5000: 3,000 scans take about 12 s,
// 20,000 about 80 s), and one of 500 refining scans (5600 x 4400, about 7 s), as many as are
// read; and two with a comment of length 0 after their first scan, which their decoder passes:
// 1800 x 1800 of 80,000 scans (1.3 MB) and 6000 x 5000 of 20,001; a sequential 6000 x 5000 JPEG
// of 500 scans of its luma alone, each without data (5 KB); and a grey PNG of one row of 1000
// whose packed data runs on with 7.7 GB of zeros (7.5 MB). Each case in a fresh process:
//   - the home page against the stub portal with every picture such a JPEG: the time from
//     closing the window, its decodes under way, to the end of the process;
//   - the home page with the first two pictures it asks for such a JPEG and the others as they
//     are, coming half a second later: how long after the first picture is asked for all the
//     others have come (decoded and kept on disk), against the same start with no slow picture;
//   - the picture library on a folder holding one such JPEG: the time from closing it, its
//     thumbnail under way, to the end of the process.
// Targets: every end within 3 s, and the other pictures within 1 s of the start without slow
// ones.
//
//   bench_slow_pictures [--runs N]
#include "BenchPortal.h"
#include "BenchProcess.h"
#include "HomeAnswers.h"
#include "HomeWindow.h"
#include "ImageDownloader.h"
#include "LargePictures.h"
#include "Median.h"
#include "PictureLibraryModel.h"
#include "PictureLibraryView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>
#include <limits>
#include <vector>

namespace {
const int DefaultRuns = 1;
// Before the mends a start waited minutes for its slow pictures.
const int ChildTimeoutMs = 15 * 60 * 1000;
const int DecodingMs = 2000;
const int OthersDelayMs = 500;
const qint64 EndTargetMs = 3000;
const qint64 WaitTargetMs = 1000;

// The JPEG with a comment of length 0 (which its decoder passes, reading every scan after it)
// right after its first scan.
QByteArray behindAComment(QByteArray jpeg)
{
    return jpeg.insert(jpeg.indexOf("\xFF\xDA", jpeg.indexOf("\xFF\xDA") + 1), QByteArray("\xFF\xFE\x00\x00", 4));
}

// The slow pictures, by name.
QByteArray slowPicture(const QString &name)
{
    const QColor teal(0x20, 0x90, 0xa0);
    if (name == QLatin1String("3000 scans"))
        return LargePictures::jpegOfScans(QSize(6000, 5000), teal, 3000);
    if (name == QLatin1String("20000 scans"))
        return LargePictures::jpegOfScans(QSize(6000, 5000), teal, 20000);
    if (name == QLatin1String("80000 scans behind a comment"))
        return behindAComment(LargePictures::jpegOfScans(QSize(1800, 1800), teal, 80000));
    if (name == QLatin1String("20001 scans behind a comment"))
        return behindAComment(LargePictures::jpegOfScans(QSize(6000, 5000), teal, 20001));
    if (name == QLatin1String("500 empty scans of the luma"))
        return LargePictures::jpegOfLumaScans(QSize(6000, 5000), teal, 500);
    if (name == QLatin1String("PNG of 7.7 GB past its row")) {
        const QByteArray png = LargePictures::pngOf(QSize(1000, 1), 0, 8, [](int, int, int) { return 128; });
        return LargePictures::withData(png, LargePictures::unpackedData(png), 7'700'000'000LL);
    }
    return LargePictures::jpegOfScans(QSize(5600, 4400), teal, 500, true);
}

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// A home start whose pictures named are the slow picture ("all": every one; none when there is
// no file). With `quit`, closes the window once they decode; else prints how long after the
// first picture asked for the others had all come, and the pictures in the order asked.
int homeChild(const QString &pictureFile, const QString &slow, bool quit)
{
    QByteArray slowBytes;
    if (!pictureFile.isEmpty()) {
        QFile file(pictureFile);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        slowBytes = file.readAll();
    }
    BenchPortal bench;
    if (!bench.ready)
        return 1;
    if (!replyHomeAnswers(bench.portal))
        return 1;
    const QHash<QString, QSize> paths = homePicturePaths();
    QSet<QString> slowPaths;
    const QStringList named = slow.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (auto it = paths.cbegin(); it != paths.cend(); ++it) {
        const bool isSlow = !slowBytes.isEmpty() && (slow == QLatin1String("all") || named.contains(it.key()));
        if (isSlow)
            slowPaths.insert(it.key());
        // Waiting, the others come a moment later, as they do over a phone's network: after the
        // slow ones have begun to decode.
        bench.portal.replyPath(it.key(), isSlow ? ScriptedReply{200, "image/jpeg", slowBytes, 0, false}
                                                : ScriptedReply{200, "image/png", PageTestKit::png(it.value()),
                                                                quit ? 0 : OthersDelayMs, false});
    }
    const auto inOrder = [&bench] {
        QStringList paths;
        for (const RecordedRequest &request : bench.portal.requests())
            if (request.path.startsWith(QLatin1String("/upload/")) && !paths.contains(request.path))
                paths.append(request.path);
        return paths;
    };
    const auto asked = [&inOrder] {
        const QStringList paths = inOrder();
        return QSet<QString>(paths.cbegin(), paths.cend());
    };

    auto opened = std::make_unique<HomeWindow>();
    QElapsedTimer clock;
    clock.start();
    if (!spinUntil([&] { return !asked().isEmpty(); }, 60000)) {
        std::fprintf(stderr, "the home page asked for no picture\n");
        return 1;
    }
    const qint64 firstAsked = clock.elapsed();
    if (quit) {
        spinUntil([] { return false; }, DecodingMs);
        say("closing");
        opened.reset();
        return 0;
    }
    // The others have come when each asked for is on disk, and no more are asked for a while.
    qint64 cameAt = -1;
    qint64 lastAsked = firstAsked;
    int askedCount = 0;
    const bool settled = spinUntil(
        [&] {
            const QSet<QString> now = asked();
            if (now.size() != askedCount) {
                askedCount = int(now.size());
                lastAsked = clock.elapsed();
            }
            bool all = true;
            for (const QString &path : now)
                if (!slowPaths.contains(path)
                    && !QFile::exists(ImageDownloader::shared().diskPath(bench.portal.baseUrl() + path)))
                    all = false;
            if (!all)
                cameAt = -1;
            else if (cameAt < 0)
                cameAt = clock.elapsed();
            return all && clock.elapsed() - lastAsked > 1500;
        },
        ChildTimeoutMs);
    if (!settled)
        return 1;
    std::printf("result ms=%lld pictures=%d slow=%d order=%s\n", static_cast<long long>(cameAt - firstAsked),
                askedCount, int((asked() & slowPaths).size()), qPrintable(inOrder().join(QLatin1Char(','))));
    std::fflush(stdout);
    say("closing");
    opened.reset();
    return 0;
}

// The picture library on a folder holding the picture, shown until its thumbnail decodes, then
// closed.
int libraryChild(const QString &pictureFile)
{
    QTemporaryDir folder;
    if (!folder.isValid() || !QFile::copy(pictureFile, folder.filePath(QStringLiteral("slow.jpg"))))
        return 1;
    auto window = std::make_unique<QWidget>();
    window->resize(320, 568);
    auto *library = new PictureLibraryView(folder.path(), window.get());
    window->show();
    auto *list = library->findChild<QListView *>(QStringLiteral("listOfPictures"));
    if (!list || !spinUntil([&] { return library->model()->rowCount(list->rootIndex()) == 1; }, 20000))
        return 1;
    list->viewport()->grab(); // the row paints, asking for its thumbnail
    spinUntil([] { return false; }, DecodingMs);
    say("closing");
    window.reset();
    return 0;
}

// The time from a child's "closing" to its end, in ms; what it printed before goes to `said`.
// -1 when it failed.
qint64 timeToEnd(const QString &program, const QStringList &args, QString *said)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, args);
    QElapsedTimer waited;
    waited.start();
    QString out;
    while (!out.contains(QLatin1String("closing\n"))) {
        if (waited.elapsed() > ChildTimeoutMs || process.state() == QProcess::NotRunning)
            return -1;
        process.waitForReadyRead(100);
        out += QString::fromUtf8(process.readAllStandardOutput());
    }
    QElapsedTimer ending;
    ending.start();
    if (!process.waitForFinished(ChildTimeoutMs) || process.exitCode() != 0)
        return -1;
    if (said)
        *said = out;
    return ending.elapsed();
}
}

int main(int argc, char **argv)
{
    useOffscreenUnlessNamed();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--home"))
        return homeChild(args.value(2), args.value(3), args.value(4) == QLatin1String("quit"));
    if (args.value(1) == QLatin1String("--library"))
        return libraryChild(args.value(2));

    const int runs = countOption(argc, argv, "--runs", DefaultRuns);
    QTemporaryDir folder;
    QHash<QString, QString> files;
    for (const QString &name : {QStringLiteral("3000 scans"), QStringLiteral("20000 scans"),
                                QStringLiteral("500 refining scans"), QStringLiteral("80000 scans behind a comment"),
                                QStringLiteral("20001 scans behind a comment"),
                                QStringLiteral("PNG of 7.7 GB past its row"),
                                QStringLiteral("500 empty scans of the luma")}) {
        const QString path = folder.filePath(QString(name).replace(QLatin1Char(' '), QLatin1Char('-')) + ".jpg");
        QFile file(path);
        const QByteArray bytes = slowPicture(name);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        files.insert(name, path);
        std::printf("%-20s %5lld KB\n", qPrintable(name), static_cast<long long>(bytes.size() / 1024));
    }
    const QString program = app.applicationFilePath();
    bool met = true;
    const auto report = [&](const QString &what, std::vector<double> &values, qint64 target) {
        const double value = median(values);
        met = met && value <= target;
        std::printf("%-72s %9.0f ms (median of %d)%s\n", qPrintable(what), value, runs,
                    value <= target ? "" : "  over the target");
    };
    QString order; // the pictures of a start without slow ones, as they were asked for
    const auto measure = [&](const QStringList &childArgs, bool waiting, std::vector<double> *ends,
                             std::vector<double> *waits) {
        QString said;
        const qint64 end = timeToEnd(program, childArgs, &said);
        if (end < 0)
            return false;
        ends->push_back(double(end));
        if (waiting) {
            static const QRegularExpression result(
                QStringLiteral("result ms=(-?\\d+) pictures=(\\d+) slow=(\\d+) order=(\\S*)"));
            const QRegularExpressionMatch match = result.match(said);
            if (!match.hasMatch())
                return false;
            waits->push_back(match.captured(1).toDouble());
            order = match.captured(4);
            std::printf("  (%s pictures asked for, %s of them slow)\n", qPrintable(match.captured(2)),
                        qPrintable(match.captured(3)));
        }
        return true;
    };

    std::vector<double> baseline, baselineEnd;
    for (int r = 0; r < runs; ++r)
        if (!measure({QStringLiteral("--home"), QString(), QString(), QStringLiteral("wait")}, true,
                     &baselineEnd, &baseline))
            return 1;
    report(QStringLiteral("home start, no slow picture: the other pictures come after"), baseline,
           std::numeric_limits<qint64>::max());
    for (const QString &name : {QStringLiteral("3000 scans"), QStringLiteral("500 refining scans"),
                                QStringLiteral("500 empty scans of the luma")}) {
        std::vector<double> ends, unused;
        for (int r = 0; r < runs; ++r)
            if (!measure({QStringLiteral("--home"), files.value(name), QStringLiteral("all"), QStringLiteral("quit")},
                         false, &ends, &unused))
                return 1;
        report(QStringLiteral("home start, every picture %1: closed to ended").arg(name), ends, EndTargetMs);
    }
    // The first two pictures asked for are the slow ones.
    const QString firstTwo = order.split(QLatin1Char(',')).mid(0, 2).join(QLatin1Char(','));
    for (const QString &name : {QStringLiteral("20000 scans"), QStringLiteral("500 refining scans"),
                                QStringLiteral("80000 scans behind a comment"),
                                QStringLiteral("20001 scans behind a comment"),
                                QStringLiteral("PNG of 7.7 GB past its row")}) {
        std::vector<double> ends, waits;
        for (int r = 0; r < runs; ++r)
            if (!measure({QStringLiteral("--home"), files.value(name), firstTwo, QStringLiteral("wait")}, true, &ends,
                         &waits))
                return 1;
        report(QStringLiteral("home start, two pictures %1: the other pictures come after").arg(name), waits,
               qint64(median(baseline)) + WaitTargetMs);
    }
    for (const QString &name : {QStringLiteral("20000 scans"), QStringLiteral("500 refining scans"),
                                QStringLiteral("20001 scans behind a comment"),
                                QStringLiteral("PNG of 7.7 GB past its row")}) {
        std::vector<double> ends, unused;
        for (int r = 0; r < runs; ++r)
            if (!measure({QStringLiteral("--library"), files.value(name)}, false, &ends, &unused))
                return 1;
        report(QStringLiteral("picture library, a folder of one picture %1: closed to ended").arg(name), ends,
               EndTargetMs);
    }
    return met ? 0 : 2;
}
