// The picture library opened on a folder of six pictures, each start in a fresh process: once as
// they are, and once with a seventh beside them, a 64 x 32 PNG of about 385 KB carrying 50
// compressed text chunks that unpack to 7.9 MB each (about 395 MB of text). The library is
// left until every thumbnail has come, and then the odd picture is chosen as the picker reads
// it. Printed is the peak resident memory of each start; the target is the second within 40 MB
// of the first. Then the library opened on an empty folder and on one of sixteen camera JPEGs
// of 8000 x 6000 and 32 MB each (their files run on past their pictures' end): the target is
// the second within 100 MB of the first, as many files held as decodes run (two) and their
// pictures, not every row's file at once.
//
//   bench_picture_library_memory [--runs N]
#include "BenchPortal.h"
#include "BenchProcess.h"
#include "ImagePicker.h"
#include "LargePictures.h"
#include "Median.h"
#include "PictureLibraryModel.h"
#include "PictureLibraryView.h"

#include <QApplication>
#include <QFile>
#include <QListView>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {
const int DefaultRuns = 3;
const int ChildTimeoutMs = 120000;
const qint64 TargetKb = 40 * 1024;

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

const qint64 CameraTargetKb = 100 * 1024;
const int Cameras = 16;
const qint64 CameraFileBytes = 32LL * 1024 * 1024;

enum class Folder { Plain, WithText, Empty, Cameras };

// One opening of the library on a fresh folder of the kind; prints its peak. 0 on success.
int child(Folder kind)
{
    TestEnvironment environment;
    QTemporaryDir folder;
    const bool withText = kind == Folder::WithText;
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow};
    for (int i = 0; i < 6 && (kind == Folder::Plain || withText); ++i) {
        if (!writeFile(folder.filePath(QStringLiteral("photo%1.png").arg(i)),
                       LargePictures::png(QSize(1600, 1200), colours[i]))) {
            std::fprintf(stderr, "cannot write the pictures\n");
            return 1;
        }
    }
    if (kind == Folder::Cameras) {
        // Written a megabyte at a time: the peak is the library's, not the writing's.
        const QByteArray camera = LargePictures::jpeg(QSize(8000, 6000), Qt::darkCyan);
        const QByteArray filler(1024 * 1024, '\x5A');
        for (int i = 0; i < Cameras; ++i) {
            QFile file(folder.filePath(QStringLiteral("camera%1.jpg").arg(i, 2, 10, QLatin1Char('0'))));
            bool written = file.open(QIODevice::WriteOnly) && file.write(camera) == camera.size();
            for (qint64 left = CameraFileBytes - camera.size(); written && left > 0; left -= filler.size())
                written = file.write(filler.constData(), qMin<qint64>(left, filler.size())) > 0;
            if (!written) {
                std::fprintf(stderr, "cannot write the pictures\n");
                return 1;
            }
        }
    }
    const QString odd = folder.filePath(QStringLiteral("notes.png"));
    if (withText && !writeFile(odd, LargePictures::withTextChunks(LargePictures::png(QSize(64, 32), Qt::gray), 50,
                                                                  7'900'000))) {
        std::fprintf(stderr, "cannot write the picture of text chunks\n");
        return 1;
    }
    QWidget window;
    window.resize(375, 667);
    auto *library = new PictureLibraryView(folder.path(), &window);
    window.show();
    auto *list = library->findChild<QListView *>(QStringLiteral("listOfPictures"));
    const int expected = withText ? 7 : kind == Folder::Plain ? 6 : kind == Folder::Cameras ? Cameras : 0;
    const auto rows = [&] { return library->model()->rowCount(list->rootIndex()); };
    const auto allMarked = [&] {
        list->viewport()->grab();
        // Every row shown has its thumbnail (those below are asked for only once scrolled to).
        for (int r = 0; r < rows(); ++r) {
            const QModelIndex row = library->model()->index(r, 0, list->rootIndex());
            if (list->visualRect(row).intersects(list->viewport()->rect())
                && library->model()->markOf(row) == PictureLibraryModel::Mark::Waiting)
                return false;
        }
        return true;
    };
    if (!spinUntil([&] { return rows() == expected && allMarked(); }, ChildTimeoutMs / 2)) {
        std::fprintf(stderr, "the thumbnails never came\n");
        return 1;
    }
    if (withText)
        ImagePicker::readPicture(odd, nullptr);
    std::printf("result peak=%lld\n", static_cast<long long>(peakResidentKb()));
    std::fflush(stdout);
    return 0;
}

const char *const FolderNames[] = {"plain", "text", "empty", "cameras"};

qint64 run(const QString &program, Folder kind)
{
    QProcess process;
    process.start(program, {QStringLiteral("--child"), QLatin1String(FolderNames[int(kind)])});
    if (!process.waitForFinished(ChildTimeoutMs) || process.exitCode() != 0) {
        std::fprintf(stderr, "child failed: %s\n", process.readAllStandardError().constData());
        return 0;
    }
    const QByteArray out = process.readAllStandardOutput();
    const qsizetype at = out.indexOf("result peak=");
    return at < 0 ? 0 : out.mid(at + 12).trimmed().toLongLong();
}
}

int main(int argc, char **argv)
{
    useOffscreenUnlessNamed();
    QApplication app(argc, argv);
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--child") == 0)
            for (int k = 0; k < 4; ++k)
                if (qstrcmp(argv[i + 1], FolderNames[k]) == 0)
                    return child(Folder(k));
    const int runs = countOption(argc, argv, "--runs", DefaultRuns);
    std::vector<double> peaks[4];
    for (int r = 0; r < runs; ++r) {
        for (int m = 0; m < 4; ++m) {
            const qint64 peak = run(app.applicationFilePath(), Folder(m));
            if (peak == 0)
                return 1;
            peaks[m].push_back(double(peak));
        }
    }
    const double over = median(peaks[1]) - median(peaks[0]);
    std::printf("picture library, six pictures                  peak %7.1f MB (median of %d)\n",
                median(peaks[0]) / 1024, runs);
    std::printf("picture library, and a PNG of 50 text chunks   peak %7.1f MB, %+.1f MB%s\n", median(peaks[1]) / 1024,
                over / 1024, over <= TargetKb ? "" : "  over the target");
    const double cameras = median(peaks[3]) - median(peaks[2]);
    std::printf("picture library, an empty folder               peak %7.1f MB\n", median(peaks[2]) / 1024);
    std::printf("picture library, sixteen 32 MB camera JPEGs    peak %7.1f MB, %+.1f MB%s\n", median(peaks[3]) / 1024,
                cameras / 1024, cameras <= CameraTargetKb ? "" : "  over the target");
    return over <= TargetKb && cameras <= CameraTargetKb ? 0 : 2;
}
