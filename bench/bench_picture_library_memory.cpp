// The picture library opened on a folder of six pictures, each start in a fresh process: once as
// they are, and once with a seventh beside them, a 64 x 32 PNG of about 385 KB carrying 50
// compressed text chunks that unpack to 7.9 MB each (about 395 MB of text). The library is
// left until every thumbnail has come, and then the odd picture is chosen as the picker reads
// it. Printed is the peak resident memory of each start; the target is the second within 40 MB
// of the first.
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

// One opening of the library on a fresh folder, with the text-chunk picture in it or not;
// prints its peak. 0 on success.
int child(bool withText)
{
    TestEnvironment environment;
    QTemporaryDir folder;
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow};
    for (int i = 0; i < 6; ++i) {
        if (!writeFile(folder.filePath(QStringLiteral("photo%1.png").arg(i)),
                       LargePictures::png(QSize(1600, 1200), colours[i]))) {
            std::fprintf(stderr, "cannot write the pictures\n");
            return 1;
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
    const int expected = withText ? 7 : 6;
    const auto rows = [&] { return library->model()->rowCount(list->rootIndex()); };
    const auto allMarked = [&] {
        list->viewport()->grab();
        for (int r = 0; r < rows(); ++r)
            if (library->model()->markOf(library->model()->index(r, 0, list->rootIndex()))
                == PictureLibraryModel::Mark::Waiting)
                return false;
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

qint64 run(const QString &program, bool withText)
{
    QProcess process;
    process.start(program, {QStringLiteral("--child"), withText ? QStringLiteral("text") : QStringLiteral("plain")});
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
            return child(qstrcmp(argv[i + 1], "text") == 0);
    const int runs = countOption(argc, argv, "--runs", DefaultRuns);
    std::vector<double> peaks[2];
    for (int r = 0; r < runs; ++r) {
        for (int m = 0; m < 2; ++m) {
            const qint64 peak = run(app.applicationFilePath(), m == 1);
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
    return over <= TargetKb ? 0 : 2;
}
