// Camera JPEGs read as the program reads a downloaded picture (its header looked at, then
// PictureDecoding::read for the phone's screen) against Qt's reader on the same bytes (told the
// smaller size, as the program read JPEGs before): baseline 4:2:0 pictures of 12 and 48
// megapixels as cameras write them, and a progressive one. For each: the median processor time
// of each and the ratio. The target: no ratio above 1.05.
//
//   bench_jpeg_reading [--runs N]
#include "BenchPortal.h"
#include "ImageDownloader.h"
#include "Median.h"
#include "ThreadTime.h"
#include "PictureDecoding.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>
#include <cstdio>
#include <vector>

namespace {
const int DefaultRuns = 9;
const QSize Phone(750, 1334);

// Gradients with grain in 2 x 2 blocks: about as much to code as a photo.
QImage photo(const QSize &size)
{
    QRandomGenerator random(quint32(size.width()));
    std::vector<int> grain(4099);
    for (int &g : grain)
        g = int(random.bounded(24));
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int g = grain[size_t((x / 2 + 131 * (y / 2)) % int(grain.size()))];
            line[x] = qRgb((x * 200 / size.width() + g) & 0xFF, (y * 200 / size.height() + g) & 0xFF,
                           ((x + y) / 7 + g) & 0xFF);
        }
    }
    return image;
}

QByteArray jpegOf(const QImage &image, bool progressive)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

bool compare(const char *name, const QByteArray &bytes, int runs)
{
    std::vector<double> mine, theirs;
    QSize oursShown, qtsShown;
    const auto readOurs = [&] {
        QBuffer buffer(const_cast<QByteArray *>(&bytes));
        buffer.open(QIODevice::ReadOnly);
        const double start = threadCpuMs();
        const PictureHeader header = PictureDecoding::look(&buffer);
        const PictureRead read = PictureDecoding::read(&buffer, header, Phone, ImageDownloader::MaxDecodedBytes);
        mine.push_back(threadCpuMs() - start);
        oursShown = read.image.size();
    };
    const auto readQts = [&] {
        QBuffer buffer(const_cast<QByteArray *>(&bytes));
        buffer.open(QIODevice::ReadOnly);
        const double start = threadCpuMs();
        QImageReader reader(&buffer);
        reader.setScaledSize(ImageDownloader::fittedSize(reader.size(), Phone));
        qtsShown = reader.read().size();
        theirs.push_back(threadCpuMs() - start);
    };
    for (int r = 0; r < runs; ++r) {
        if (r % 2) {
            readQts();
            readOurs();
        } else {
            readOurs();
            readQts();
        }
    }
    const double ours = median(mine);
    const double qts = median(theirs);
    std::printf("%-40s ours %8.2f ms  Qt %8.2f ms  ratio %.2fx  (%dx%d, %dx%d)\n", name, ours, qts,
                qts > 0 ? ours / qts : 0.0, oursShown.width(), oursShown.height(), qtsShown.width(),
                qtsShown.height());
    return oursShown == qtsShown && ours <= qts * 1.05;
}
}

int main(int argc, char **argv)
{
    useOffscreenUnlessNamed();
    QGuiApplication app(argc, argv);
    const int runs = countOption(argc, argv, "--runs", DefaultRuns);
    const struct
    {
        const char *what;
        QSize size;
        bool progressive;
    } cases[] = {{"baseline 4:2:0", QSize(4000, 3000), false},
                 {"baseline 4:2:0", QSize(8000, 6000), false},
                 {"progressive 4:2:0", QSize(4000, 3000), true}};
    bool met = true;
    for (const auto &c : cases) {
        const QByteArray bytes = jpegOf(photo(c.size), c.progressive);
        const QByteArray name = QStringLiteral("%1 %2x%3 (%4 KB)")
                                    .arg(QLatin1String(c.what))
                                    .arg(c.size.width())
                                    .arg(c.size.height())
                                    .arg(bytes.size() / 1024)
                                    .toUtf8();
        met = compare(name.constData(), bytes, runs) && met;
    }
    std::printf("median of %d runs each\n", runs);
    return met ? 0 : 2;
}
