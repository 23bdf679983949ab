// Choosing a very large picture in the picture library: the picker reads and scales the file
// (6000 x 6000 and 12000 x 12000 PNG of photo-like content), and the main thread goes on. For
// each size: the longest stretch the main thread could not answer from the choice until the
// picture was handed over (target: at most 100 ms), and the whole time to the picture; then the
// time the same read takes when it holds the main thread, for comparison.
//
//   bench_picture_pick [SIDE]     (only that side, e.g. 12000)
#include "ImagePicker.h"
#include "Log.h"
#include "StretchMeter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

namespace {
constexpr double TargetMs = 100;
constexpr int TimeoutMs = 120000;

// Gradients with a little grain, so that the decoder has work and the file stays within the
// picker's file limit, as a large photo's PNG does.
bool writePicture(const QString &path, int side)
{
    QImage image(side, side, QImage::Format_RGB888);
    if (image.isNull())
        return false;
    // Grain in 4x4 blocks from a small table: random per pixel would not compress to a file the
    // picker takes.
    QRandomGenerator random{quint32(side)};
    QList<int> noise(4099);
    for (int &n : noise)
        n = int(random.bounded(8));
    for (int y = 0; y < side; ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < side; ++x) {
            const int grain = noise.at((x / 4 + 131 * (y / 4)) % noise.size());
            line[3 * x] = uchar((x / 24 + grain) & 0xFF);
            line[3 * x + 1] = uchar((y / 18 + grain) & 0xFF);
            line[3 * x + 2] = uchar(((x + y) / 40 + grain) & 0xFF);
        }
    }
    QImageWriter writer(path, "png");
    return writer.write(image);
}

struct Listener : ImagePickerDelegate
{
    bool heard = false;
    QSize picked;
    void imagePickerDidFinishPickingImage(ImagePicker *, const QImage &image) override
    {
        heard = true;
        picked = image.size();
    }
    void imagePickerDidCancel(ImagePicker *) override { heard = true; }
};

bool run(const QString &folder, int side)
{
    const QString path = QStringLiteral("%1/%2.png").arg(folder).arg(side);
    if (!writePicture(path, side)) {
        std::printf("%5d x %-5d cannot be written\n", side, side);
        return false;
    }
    const qint64 bytes = QFileInfo(path).size();
    Listener listener;
    ImagePicker picker;
    picker.setDelegate(&listener);
    StretchMeter meter;
    meter.start();
    picker.pickFile(path);
    QElapsedTimer wait;
    wait.start();
    while (!listener.heard && wait.elapsed() < TimeoutMs)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    const double pickedMs = meter.elapsedMs();
    const double longest = meter.longestMs();
    if (!listener.heard || !listener.picked.isValid()) {
        std::printf("%5d x %-5d (%lld MB) no picture came\n", side, side, bytes >> 20);
        return false;
    }

    QElapsedTimer held;
    held.start();
    QString message;
    ImagePicker::readPicture(path, &message);
    const double heldMs = double(held.nsecsElapsed()) / 1e6;

    std::printf("%5d x %-5d (%lld MB) picked as %dx%d after %8.1f ms, longest stretch %6.1f ms (target %.0f): %s;"
                " read on the main thread it holds it %8.1f ms\n",
                side, side, bytes >> 20, listener.picked.width(), listener.picked.height(), pickedMs, longest, TargetMs,
                longest <= TargetMs ? "met" : "MISSED", heldMs);
    std::fflush(stdout);
    return longest <= TargetMs;
}
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Log::setQuiet(true);
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    const int only = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 0;
    bool ok = true;
    for (int side : {6000, 12000})
        if (only == 0 || only == side)
            ok = run(folder.path(), side) && ok;
    return ok ? 0 : 1;
}
