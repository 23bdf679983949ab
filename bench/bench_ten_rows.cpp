// Ten news rows shown with their placeholders, round after round, as a channel's list shows a
// page: the main thread's time (its own processor time, and the wall clock) from handing the
// table ten new documents to the painted rows. Between rounds, untimed, each row's pictures
// come from the portal stub and take the placeholders' place, as they do in the program.
//
//   bench_ten_rows [--rounds N]
#include "BenchPortal.h"
#include "BenchProcess.h"
#include "DocumentNews.h"
#include "DocumentNewsListCell.h"
#include "ImageView.h"
#include "Median.h"
#include "ThreadTime.h"
#include "NewsListSource.h"
#include "TableView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>
#include <cstdio>
#include <vector>

namespace {
const int DefaultRounds = 40;
const int Rows = 10;
const int StepTimeoutMs = 20000;
// The kinds of a page of news: mostly normal rows, some with three pictures or a big one, one
// of text only.
const int kKinds[Rows] = {0, 1, 0, 2, 0, 1, 0, 3, 0, 2};

// The ten documents of a round, each with pictures of its own, served by the stub.
QList<DocumentNewsPtr> page(int round, PortalStub &portal)
{
    QList<DocumentNewsPtr> documents;
    for (int i = 0; i < Rows; ++i) {
        auto news = std::make_shared<DocumentNews>();
        news->DocumentNewsId = quint64(round * 100 + i + 1);
        news->DocumentNewsTitle = QStringLiteral("第%1轮 第%2条新闻的标题").arg(round).arg(i + 1);
        news->DocumentNewsShortTitle = news->DocumentNewsTitle;
        news->ShowMutiPicInClientList = quint64(kKinds[i]);
        news->PublishDate = QDateTime(QDate(2026, 12, 10), QTime(9, 15));
        const QString stem = QStringLiteral("/upload/bench/%1_").arg(news->DocumentNewsId);
        news->TitlePic1UploadFileMobilePath = stem + QStringLiteral("1.jpg");
        news->TitlePic2UploadFilePath = stem + QStringLiteral("2.jpg");
        news->TitlePic3UploadFilePath = stem + QStringLiteral("3.jpg");
        for (const QString &path : {news->TitlePic1UploadFileMobilePath, news->TitlePic2UploadFilePath,
                                    news->TitlePic3UploadFilePath})
            portal.replyPath(path, ScriptedReply{200, "image/png", PageTestKit::png(QSize(320, 230)), 0, false});
        documents.append(news);
    }
    return documents;
}
}

int main(int argc, char **argv)
{
    useOffscreenUnlessNamed();
    QApplication app(argc, argv);
    const int rounds = countOption(argc, argv, "--rounds", DefaultRounds);
    BenchPortal bench;
    if (!bench.ready)
        return 1;

    QWidget window;
    window.resize(375, 667);
    auto *table = new TableView(QRectF(0, 0, 375, 667), &window);
    table->registerCellClass(QStringLiteral("DocumentNewsListCell1"),
                             [](const QString &reuse) -> TableViewCell * { return new DocumentNewsListCell(reuse); });
    QList<DocumentNewsPtr> documents;
    NewsListSource rows(QStringLiteral("DocumentNewsListCell1"), NewsRowStyle::channelList());
    rows.documents = [&]() -> const QList<DocumentNewsPtr> & { return documents; };
    rows.siteUrl = bench.portal.baseUrl();
    rows.attach(table);
    window.show();

    // A picture slot still shows its placeholder: an application picture, drawn at twice its
    // size, which downloaded pictures are not (the separator lines, half a point high, are
    // application pictures too).
    auto picturesCame = [&] {
        for (const ImageView *view : table->findChildren<ImageView *>())
            if (view->isVisibleTo(table) && view->height() > 1 && view->image().devicePixelRatio() == 2.0)
                return false;
        return true;
    };

    std::vector<double> cpu;
    std::vector<double> wall;
    for (int round = 0; round <= rounds; ++round) {
        const QList<DocumentNewsPtr> next = page(round, bench.portal);
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = threadCpuMs();
        documents = next;
        table->reloadData();
        table->setContentOffset(QPointF(0, 0));
        window.repaint();
        const double cpuMs = threadCpuMs() - cpuStart;
        const double wallMs = clock.nsecsElapsed() / 1e6;
        if (table->numberOfRowsInSection(0) != Rows) {
            std::fprintf(stderr, "round %d: the table shows %d rows\n", round, table->numberOfRowsInSection(0));
            return 1;
        }
        // The first round warms fonts and the table up.
        if (round > 0) {
            cpu.push_back(cpuMs);
            wall.push_back(wallMs);
        }
        if (!spinUntil(picturesCame, StepTimeoutMs)) {
            std::fprintf(stderr, "round %d: the rows' pictures never came\n", round);
            return 1;
        }
    }
    std::printf("ten news rows shown, %d rounds (their pictures arriving between rounds)\n", rounds);
    std::printf("main thread, processor time: median %7.2f ms, max %7.2f ms\n", median(cpu),
                *std::max_element(cpu.begin(), cpu.end()));
    std::printf("main thread, wall clock:     median %7.2f ms, max %7.2f ms\n", median(wall),
                *std::max_element(wall.begin(), wall.end()));
    return 0;
}
