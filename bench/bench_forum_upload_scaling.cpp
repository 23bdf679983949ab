// The upload data of the forum's writing pages: three 4000 x 3000 pictures, as picked, scaled to
// 0.3 of their sides and encoded as JPEG of quality 0.9 the way the pages do it, against
// QImage::scaled() and QImageWriter on the same pictures in the same run; prints both medians
// and the ratio (target: at most 2). Then the peak resident memory of the pages' step, against
// the three decoded pictures it starts from (target: about three decoded pictures in all).
#include "ForumWritePage.h"
#include "Median.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cstdio>
#include <vector>

namespace {
constexpr int Runs = 7;
constexpr double TargetRatio = 2.0;

// Photo-like content: smooth gradients with grain, so that the encoder has real work.
QImage photo(int seed)
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QRandomGenerator random{quint32(seed)};
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = int(random.bounded(24));
            line[x] = qRgb((x / 16 + seed * 40 + grain) & 0xFF, (y / 12 + grain) & 0xFF, ((x + y) / 28 + grain) & 0xFF);
        }
    }
    return image;
}

QList<QByteArray> reference(const QList<QImage> &images)
{
    QList<QByteArray> out;
    for (const QImage &image : images) {
        const QImage scaled = image.scaled(int(image.width() * 0.3), int(image.height() * 0.3), Qt::IgnoreAspectRatio,
                                           Qt::SmoothTransformation);
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(90);
        writer.write(scaled);
        out.append(data);
    }
    return out;
}

double statusMb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+)\\s+kB").arg(QLatin1String(key)),
                                  QRegularExpression::MultilineOption);
    const auto match = line.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toDouble() / 1024.0 : 0;
}

// The peak resident figure starts again from the present one.
bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

template <class Step>
double timeOf(Step step, qint64 *bytes)
{
    QElapsedTimer timer;
    timer.start();
    const QList<QByteArray> data = step();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    *bytes = 0;
    for (const QByteArray &d : data)
        *bytes += d.size();
    return ms;
}
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    const QList<QImage> images{photo(1), photo(2), photo(3)};
    const double pictureMb = double(images.first().sizeInBytes()) / (1024.0 * 1024.0);

    // The memory first, before the timing runs have grown the heap.
    const double before = statusMb("VmRSS");
    const bool peakReset = resetPeak();
    const QList<QByteArray> uploaded = ForumWritePage::uploadDataOf(images);
    const double peak = statusMb("VmHWM");

    std::vector<double> pages, plain;
    qint64 pageBytes = 0, plainBytes = 0;
    for (int run = 0; run < Runs; ++run) {
        pages.push_back(timeOf([&] { return ForumWritePage::uploadDataOf(images); }, &pageBytes));
        plain.push_back(timeOf([&] { return reference(images); }, &plainBytes));
    }
    const double ratio = median(pages) / median(plain);
    std::printf("three 4000x3000 pictures to upload data (median of %d runs):\n", Runs);
    std::printf("  as the pages do:              %8.1f ms, %lld bytes\n", median(pages), pageBytes);
    std::printf("  QImage::scaled + QImageWriter: %8.1f ms, %lld bytes\n", median(plain), plainBytes);
    std::printf("  ratio %.2f (target: at most %.1f) %s\n", ratio, TargetRatio, ratio <= TargetRatio ? "met" : "NOT met");
    std::printf("memory of the step (one decoded picture %.1f MB):\n", pictureMb);
    std::printf("  resident before %.1f MB, peak during %.1f MB%s: %.1f MB over, %.2f decoded pictures in all\n",
                before, peak, peakReset ? "" : " (peak not reset: since start)", peak - before,
                (peak - before) / pictureMb + 3.0);
    std::printf("  target: about three decoded pictures in all %s\n",
                (peak - before) / pictureMb + 3.0 <= 3.5 ? "met" : "NOT met");
    return uploaded.size() == 3 ? 0 : 1;
}
