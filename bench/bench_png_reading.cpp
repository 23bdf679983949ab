// PNGs read by PngRowReader against Qt's reader (QImageReader, told the smaller size where the
// picture is shrunk, as the program read PNGs before): RGB, palette, RGBA, 16-bit RGB and
// interlaced RGB pictures at their own size (an article picture, which is not made smaller),
// shrunk to an article's width, and a large one shrunk to the phone's screen. For each: the
// median processor time of each reader, the bytes of the picture each holds and its form, and
// the ratios; shrunk, how far each picture is from Qt's smooth scaling of the whole picture. The
// target: no time ratio above 1, and no more bytes held unless the picture is closer to the
// smooth one (Qt's reader gives a large palette picture back dithered to a cube of 216 colours).
//
//   bench_png_reading [--runs N]
#include "BenchPortal.h"
#include "LargePictures.h"
#include "Median.h"
#include "ThreadTime.h"
#include "PngRowReader.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
const int DefaultRuns = 15;

enum class Kind { Rgb, Palette, Rgba, Rgb16, Interlaced };

// Gradients with a little grain in 2 x 2 blocks, so that the file packs about as a photo's PNG
// does and the decoder has its usual work; a palette picture is drawn in bands of 256 colours,
// as a chart or a drawing is.
QImage picture(Kind kind, const QSize &size)
{
    QRandomGenerator random(quint32(size.width() * 31 + int(kind)));
    std::vector<int> grain(4099);
    for (int &g : grain)
        g = int(random.bounded(12));
    const auto grainAt = [&grain](int x, int y) { return grain[size_t((x / 2 + 131 * (y / 2)) % int(grain.size()))]; };
    if (kind == Kind::Palette) {
        QImage image(size, QImage::Format_Indexed8);
        QList<QRgb> colours;
        for (int i = 0; i < 256; ++i)
            colours.append(qRgb(int(random.bounded(256)), int(random.bounded(256)), int(random.bounded(256))));
        image.setColorTable(colours);
        for (int y = 0; y < size.height(); ++y) {
            uchar *line = image.scanLine(y);
            for (int x = 0; x < size.width(); ++x)
                line[x] = uchar(((x / 24) * 7 + (y / 16) * 13 + (grainAt(x, y) > 9 ? 1 : 0)) & 0xFF);
        }
        return image;
    }
    if (kind == Kind::Rgb16) {
        // Gradients finer than 8 bits can tell, with grain in the low byte too, as a scanner's
        // or a raw converter's 16-bit picture has.
        QImage image(size, QImage::Format_RGBX64);
        for (int y = 0; y < size.height(); ++y) {
            auto *line = reinterpret_cast<QRgba64 *>(image.scanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                const int g = grainAt(x, y) * 256 + grain[size_t((x + 7 * y) % int(grain.size()))] * 21;
                line[x] = QRgba64::fromRgba64(quint16(qMin(x * 51200 / size.width() + g, 65535)),
                                              quint16(qMin(y * 51200 / size.height() + g, 65535)),
                                              quint16(((x + y) * 37 + g) & 0xFFFF), 65535);
            }
        }
        return image;
    }
    QImage image(size, kind == Kind::Rgba ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int g = grainAt(x, y);
            const int alpha = kind == Kind::Rgba ? qBound(0, (x + y) * 255 / (size.width() + size.height()) + g, 255) : 255;
            line[x] = qRgba((x * 200 / size.width() + g) & 0xFF, (y * 200 / size.height() + g) & 0xFF,
                            ((x + y) / 7 + g) & 0xFF, alpha);
        }
    }
    return image;
}

QByteArray pngOf(const QImage &image, bool interlaced = false)
{
    // Qt's writer writes no interlaced PNG; ours writes one's rows unfiltered.
    if (interlaced) {
        return LargePictures::pngOf(image.size(), 2, 8, [&image](int x, int y, int c) {
            return (image.pixel(x, y) >> (16 - 8 * c)) & 0xFF;
        }, QByteArray(), QByteArray(), true);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

struct Timed
{
    double ms = 0;
    QImage image;
};

const char *formatName(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Indexed8:
        return "Indexed8";
    case QImage::Format_Grayscale8:
        return "Grayscale8";
    case QImage::Format_RGB32:
        return "RGB32";
    case QImage::Format_ARGB32:
        return "ARGB32";
    case QImage::Format_ARGB32_Premultiplied:
        return "ARGB32PM";
    default:
        return "other";
    }
}

// Reads the bytes `runs` times with each reader in turn: the median time of each and the
// picture each made. Shrunk, both are also measured against Qt's smooth scaling of the whole
// picture at 32 bits (which averages the area each pixel covers). False when ours took longer,
// or held more without being closer to that.
bool compare(const char *name, const QByteArray &bytes, const QSize &target, int runs)
{
    std::vector<double> mine, theirs;
    QBuffer header(const_cast<QByteArray *>(&bytes));
    header.open(QIODevice::ReadOnly);
    const QSize own = PngRowReader::header(&header).size;
    Timed ours, qts;
    const auto readOurs = [&] {
        QBuffer buffer(const_cast<QByteArray *>(&bytes));
        buffer.open(QIODevice::ReadOnly);
        const double start = threadCpuMs();
        ours.image = PngRowReader::read(&buffer, target);
        mine.push_back(threadCpuMs() - start);
    };
    const auto readQts = [&] {
        QBuffer buffer(const_cast<QByteArray *>(&bytes));
        buffer.open(QIODevice::ReadOnly);
        const double start = threadCpuMs();
        QImageReader reader(&buffer);
        if (target.isValid() && target != own)
            reader.setScaledSize(target);
        qts.image = reader.read();
        theirs.push_back(threadCpuMs() - start);
    };
    // Each first in turn, so that neither always finds the other's leftovers in the caches.
    for (int r = 0; r < runs; ++r) {
        if (r % 2) {
            readQts();
            readOurs();
        } else {
            readOurs();
            readQts();
        }
    }
    ours.ms = median(mine);
    qts.ms = median(theirs);
    const qint64 oursHeld = ours.image.sizeInBytes();
    const qint64 qtsHeld = qts.image.sizeInBytes();
    std::printf("%-46s %5dx%-5d ours %8.2f ms %8lld B %-10s Qt %8.2f ms %8lld B %-10s time %.2fx held %.2fx\n",
                name, ours.image.width(), ours.image.height(), ours.ms, static_cast<long long>(oursHeld),
                formatName(ours.image.format()), qts.ms, static_cast<long long>(qtsHeld),
                formatName(qts.image.format()), qts.ms > 0 ? ours.ms / qts.ms : 0.0,
                qtsHeld > 0 ? double(oursHeld) / double(qtsHeld) : 0.0);
    if (ours.image.size() != qts.image.size())
        std::printf("  sizes differ: ours %dx%d, Qt's %dx%d\n", ours.image.width(), ours.image.height(),
                    qts.image.width(), qts.image.height());
    int oursOff = 0, qtsOff = 0;
    if (target.isValid() && target != own) {
        const QImage smooth = QImage::fromData(bytes, "png")
                                  .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                  .scaled(ours.image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        oursOff = LargePictures::largestDifference(ours.image, smooth);
        qtsOff = LargePictures::largestDifference(qts.image, smooth);
        std::printf("  largest difference from Qt's smooth scaling: ours %d, Qt's reader's %d (levels)\n", oursOff,
                    qtsOff);
    }
    return ours.ms <= qts.ms && (oursHeld <= qtsHeld || oursOff < qtsOff);
}
}

int main(int argc, char **argv)
{
    useOffscreenUnlessNamed();
    QGuiApplication app(argc, argv);
    const int runs = countOption(argc, argv, "--runs", DefaultRuns);
    // An article picture within the 710 points shown; one wider, shrunk to them; a camera-sized
    // one for the phone's screen (750 x 1334 pixels).
    const struct
    {
        const char *what;
        QSize size;
        QSize target;
    } cases[] = {{"own size", QSize(700, 466), QSize()},
                 {"shrunk to 710 wide", QSize(1500, 1000), QSize(710, 473)},
                 {"shrunk to the screen", QSize(6000, 4000), QSize(750, 500)}};
    const struct
    {
        Kind kind;
        const char *name;
    } kinds[] = {{Kind::Rgb, "RGB"},
                 {Kind::Palette, "palette"},
                 {Kind::Rgba, "RGBA"},
                 {Kind::Rgb16, "RGB 16-bit"},
                 {Kind::Interlaced, "RGB interlaced"}};
    bool met = true;
    for (const auto &c : cases) {
        for (const auto &k : kinds) {
            // Qt's reader refuses a 16-bit picture of a camera's size: 8 bytes a pixel pass its
            // allocation limit.
            if (k.kind == Kind::Rgb16 && c.size.width() * c.size.height() * 8 > 128 * 1024 * 1024)
                continue;
            const QByteArray bytes = pngOf(picture(k.kind == Kind::Interlaced ? Kind::Rgb : k.kind, c.size),
                                           k.kind == Kind::Interlaced);
            const QByteArray name = QStringLiteral("%1 %2 (%3 KB)")
                                        .arg(QLatin1String(k.name), QLatin1String(c.what))
                                        .arg(bytes.size() / 1024)
                                        .toUtf8();
            met = compare(name.constData(), bytes, c.target, runs) && met;
        }
    }
    std::printf("median of %d runs each\n", runs);
    return met ? 0 : 2;
}
