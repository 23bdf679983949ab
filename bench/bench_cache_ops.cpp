// The file cache's work for a list page, as the loaders and the image downloader do it: two
// answers looked up and read (HasCached, then GetForNSDictionary) and ten row pictures whose
// disk path is asked for and looked for; and, apart, the two answers stored again (Set of the
// bytes archived beforehand on the answers' thread), as after a refresh. Then single operations: a small read, HasCached, a
// picture path (the downloader's and the cache's own) and a small write. Medians of many rounds,
// in microseconds, on a data root in a temporary folder (the folders already made, as after the
// first page).
//
//   bench_cache_ops [--rounds N]
#include "FileCache.h"
#include "Folders.h"
#include "ImageDownloader.h"
#include "Median.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {
const int DefaultRounds = 4000;

// A page of twenty news rows, as the portal answers a channel's list.
QJsonObject listAnswer(int page)
{
    QJsonArray rows;
    for (int i = 0; i < 20; ++i) {
        const int id = page * 100 + i + 1;
        rows.append(QJsonObject{
            {"DocumentNewsId", QString::number(id)},
            {"DocumentNewsTitle", QStringLiteral("第%1条新闻的标题，略长一些，占两行").arg(id)},
            {"DocumentNewsShortTitle", QStringLiteral("第%1条新闻").arg(id)},
            {"PublishDate", "2026-12-10 09:15:00"},
            {"TitlePic1UploadFileMobilePath", QStringLiteral("/upload/2026/12/%1_m.jpg").arg(id)},
            {"TitlePic2UploadFilePath", QStringLiteral("/upload/2026/12/%1_2.jpg").arg(id)},
            {"ShowMutiPicInClientList", "0"},
            {"CommentCount", "12"},
        });
    }
    return QJsonObject{{"result_code", "1"}, {"DocumentNewsList", rows}};
}

struct Operation
{
    const char *name;
    std::function<void()> run;
    std::vector<double> us;
};

// Results are kept somewhere, so that no call is left out as unused.
volatile bool sink;

void use(bool value)
{
    sink = value;
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rounds = DefaultRounds;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[i + 1]));
    }
    QTemporaryDir root;
    if (!root.isValid())
        return 1;
    Folders::setDataRoot(root.path());

    const QString folder = QStringLiteral("document_news");
    const QString names[2] = {QStringLiteral("GetListOfSite_7_1_1_0_20_"), QStringLiteral("GetListOfSite_7_12_1_0_20_")};
    const QByteArray stored[2] = {FileCache::ArchiveOfNSDictionary(listAnswer(1)),
                                  FileCache::ArchiveOfNSDictionary(listAnswer(2))};
    const QByteArray small = FileCache::ArchiveOfNSDictionary(QJsonObject{{"result_code", "1"}});
    QStringList pictures;
    for (int i = 0; i < 10; ++i)
        pictures.append(QStringLiteral("http://127.0.0.1:8080/upload/2026/12/%1_m.jpg").arg(101 + i));
    ImageDownloader &downloader = ImageDownloader::shared();

    // As after the first page: the answers stored, half of the pictures on disk.
    for (int i = 0; i < 2; ++i)
        FileCache::Set(folder, names[i], stored[i]);
    FileCache::Set(QStringLiteral("channel"), QStringLiteral("small"), small);
    for (int i = 0; i < pictures.size(); i += 2) {
        QFile file(downloader.diskPath(pictures.at(i)));
        if (!file.open(QIODevice::WriteOnly) || file.write("picture") != 7)
            return 1;
    }
    if (!FileCache::HasCached(folder, names[0]) || !FileCache::GetForNSDictionary(folder, names[1])) {
        std::fprintf(stderr, "the answers were not stored\n");
        return 1;
    }

    std::vector<Operation> operations{
        {"list page: 2 answers read, 10 pictures",
         [&] {
             for (int i = 0; i < 2; ++i) {
                 if (FileCache::HasCached(folder, names[i]))
                     use(FileCache::GetForNSDictionary(folder, names[i]).has_value());
             }
             for (const QString &picture : pictures)
                 use(QFileInfo::exists(downloader.diskPath(picture)));
         },
         {}},
        {"list page: 2 answers stored",
         [&] {
             for (int i = 0; i < 2; ++i)
                 use(FileCache::Set(folder, names[i], stored[i]));
         },
         {}},
        {"small read (GetForNSDictionary)",
         [&] { use(FileCache::GetForNSDictionary(QStringLiteral("channel"), QStringLiteral("small")).has_value()); },
         {}},
        {"HasCached", [&] { use(FileCache::HasCached(folder, names[0])); }, {}},
        {"picture path (downloader)", [&] { use(downloader.diskPath(pictures.at(3)).isEmpty()); }, {}},
        {"picture path (GetFilePath)",
         [&] { use(FileCache::GetFilePath(QStringLiteral("images"), QStringLiteral("pic_3")).isEmpty()); },
         {}},
        {"small write (Set)", [&] { use(FileCache::Set(QStringLiteral("channel"), QStringLiteral("small"), small)); }, {}},
    };

    // Interleaved, so that whatever else the machine does falls on every operation alike.
    QElapsedTimer timer;
    for (int round = 0; round < rounds + 50; ++round) {
        for (Operation &operation : operations) {
            timer.start();
            operation.run();
            const double us = double(timer.nsecsElapsed()) / 1000.0;
            if (round >= 50) // the first rounds warm the caches of the system and of Qt
                operation.us.push_back(us);
        }
    }
    std::printf("%-40s %12s\n", "operation", "median (us)");
    for (const Operation &operation : operations)
        std::printf("%-40s %12.1f\n", operation.name, median(operation.us));
    return 0;
}
