// Bundle pictures decoded ahead on worker threads are the same pictures named() gives, and
// named() never waits for a decode that no worker has started; a held picture is decoded once.
// Pictures for what is on screen go before the others on the wire, which never take every place.
// PNGs of every kind read as Qt reads them, held as compactly, and shrunk as smoothly; what a
// PNG's data carries past its rows is not unpacked, though its end is still checked.
// A picture decoder pool keeps heavy work from the light work's threads, and never runs a job
// let go of before it began.
#include "DecodeCancel.h"
#include "ImageDownloader.h"
#include "Images.h"
#include "LargePictures.h"
#include "PictureDecoderPool.h"
#include "PngRowReader.h"
#include "ScrollView.h"
#include "SendQueue.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QRandomGenerator>
#include <QThreadPool>
#include <QWidget>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <zlib.h>

namespace {
QImage direct(const QString &name)
{
    QImage image(QStringLiteral(":/bundle/images/%1.png").arg(name));
    if (!image.isNull())
        image.setDevicePixelRatio(2.0);
    return image;
}

// A wire that only records what it was asked to send, and answers when told.
class RecordingTransport : public Transport
{
public:
    QStringList started; // addresses, in the order they went
    QHash<QString, quint64> transfers;
    QHash<quint64, std::function<void(const HttpAnswer &)>> done;

    quint64 start(Outgoing request, double, qint64) override
    {
        const quint64 transfer = ++m_last;
        started.append(request.address);
        transfers.insert(request.address, transfer);
        done.insert(transfer, std::move(request.done));
        return transfer;
    }
    void drop(quint64 transfer) override { done.remove(transfer); }
    void answer(const QString &address)
    {
        if (const auto answered = done.take(transfers.value(address)))
            answered(HttpAnswer{200, "image/png", "x", {}});
    }

private:
    quint64 m_last = 0;
};

qint64 noLimit()
{
    return 1 << 20;
}

// "a+" is a request to host a for something on screen, "a-" one for something that is not, "a"
// one that does not say; each is named by its position in the list.
struct Asked
{
    QString address;
    std::shared_ptr<bool> onScreen;
};
QList<Asked> ask(SendQueue &queue, const QString &requests)
{
    QList<Asked> asked;
    const QStringList words = requests.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &word = words.at(i);
        Asked one{QStringLiteral("http://%1.example/%2.jpg").arg(word.left(1)).arg(i), nullptr};
        Outgoing request;
        request.address = one.address;
        request.verb = "GET";
        request.done = [](const HttpAnswer &) {};
        SendQueue::OnScreen onScreen;
        if (word.size() > 1) {
            one.onScreen = std::make_shared<bool>(word.endsWith(QLatin1Char('+')));
            onScreen = [flag = one.onScreen] { return *flag; };
        }
        queue.add(std::move(request), std::move(onScreen));
        asked.append(one);
    }
    return asked;
}

QList<int> positions(const QList<Asked> &asked, const QStringList &started)
{
    QList<int> found;
    for (const QString &address : started)
        for (qsizetype i = 0; i < asked.size(); ++i)
            if (asked.at(i).address == address)
                found.append(int(i));
    return found;
}

// A sample of `bits` bits that tells places and channels apart, the same each time.
int scrambled(int x, int y, int channel, int bits)
{
    quint32 v = quint32(x) * 73856093u ^ quint32(y) * 19349663u ^ quint32(channel + 1) * 83492791u;
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    v ^= v >> 15;
    return int(v & ((1u << bits) - 1));
}

// A PNG of 37 x 23 of that colour type and depth, of scrambled samples; the palette's colours
// are scrambled too, and `transparency` is given to the transparency chunk as it is.
QByteArray scrambledPng(int colourType, int depth, const QByteArray &transparency = QByteArray(),
                        bool interlaced = false, const std::function<int(int, int, int)> &sample = nullptr)
{
    QByteArray palette;
    if (colourType == 3)
        for (int i = 0; i < 3 << depth; ++i)
            palette.append(char(scrambled(i, 7, i % 3, 8)));
    return LargePictures::pngOf(QSize(37, 23), colourType, depth,
                                sample ? sample : [depth](int x, int y, int c) { return scrambled(x, y, c, depth); },
                                palette, transparency, interlaced);
}

QImage readPng(QByteArray bytes, const QSize &size)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return PngRowReader::read(&buffer, size);
}

// The picture shrunk by Qt's smooth scaling, which averages the area each pixel covers (a
// picture of 32 bits; others may be shrunk by drawing them, which only interpolates).
QImage smoothlyScaled(const QImage &image, const QSize &size)
{
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// A checker of squares of `side` pixels in two colours, as a palette PNG or an RGBA one.
QByteArray checker(const QSize &size, int side, bool palette)
{
    const auto dark = [side](int x, int y) { return (x / side + y / side) % 2; };
    if (palette)
        return LargePictures::pngOf(size, 3, 8, [&](int x, int y, int) { return dark(x, y); },
                                    QByteArray("\xf0\xe8\xd0\x20\x30\x90", 6));
    const int colours[2][4] = {{240, 232, 208, 255}, {32, 48, 144, 96}};
    return LargePictures::pngOf(size, 6, 8, [&](int x, int y, int c) { return colours[dark(x, y)][c]; });
}

// A grey PNG of one row whose one packed stream runs on past the row with `extra` bytes that
// do not pack (stored as they are): a few bytes of picture, megabytes of data to unpack.
QByteArray pngWithDataPastItsRow(int width, int extra)
{
    const auto put32 = [](QByteArray &out, quint32 value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.append(char((value >> shift) & 0xFF));
    };
    const auto chunk = [&put32](QByteArray &out, const char *type, const QByteArray &data) {
        put32(out, quint32(data.size()));
        const QByteArray typed = QByteArray(type, 4) + data;
        out.append(typed);
        put32(out, quint32(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()))));
    };
    QByteArray raw(1 + width, '\x80');
    raw[0] = 0; // no filter
    QRandomGenerator random(7);
    QByteArray noise(extra, '\0');
    random.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    raw.append(noise);
    QByteArray packed(int(compressBound(uLong(raw.size()))), '\0');
    uLongf packedSize = uLongf(packed.size());
    compress2(reinterpret_cast<Bytef *>(packed.data()), &packedSize, reinterpret_cast<const Bytef *>(raw.constData()),
              uLong(raw.size()), Z_NO_COMPRESSION);
    packed.truncate(qsizetype(packedSize));
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    put32(header, quint32(width));
    put32(header, 1);
    header.append("\x08\x00\x00\x00\x00", 5); // 8-bit grey
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", QByteArray());
    return png;
}

// Fills every heavy thread of the pool with work that waits for `hold`; true once all of it runs.
bool holdHeavyThreads(PictureDecoderPool &pool, QSemaphore &hold)
{
    auto started = std::make_shared<QSemaphore>();
    for (int i = 0; i < PictureDecoderPool::HeavyThreads; ++i)
        pool.start(DecodeCancel::newToken(), [&hold, started] {
            return PictureDecoderPool::Work{[&hold, started] {
                                                started->release();
                                                hold.acquire();
                                            },
                                            true};
        });
    return started->tryAcquire(PictureDecoderPool::HeavyThreads, 10000);
}
}

class TestImages : public QObject
{
    Q_OBJECT

private slots:
    void decodedAheadIsTheNamedPicture_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("waitForWorkers");
        // Each row a name of its own: named() keeps what it gave.
        QTest::newRow("large, taken at once") << "loading1" << false;
        QTest::newRow("large, taken after the workers") << "logo480_150" << true;
        QTest::newRow("small") << "SkipAd" << true;
        QTest::newRow("no such picture") << "no-such-picture" << true;
        QTest::newRow("no name") << "" << false;
    }

    void decodedAheadIsTheNamedPicture()
    {
        QFETCH(QString, name);
        QFETCH(bool, waitForWorkers);
        Images::decodeAhead({name, name});
        if (waitForWorkers)
            QThreadPool::globalInstance()->waitForDone();
        const QImage named = Images::named(name);
        const QImage expected = direct(name);
        QCOMPARE(named.isNull(), expected.isNull());
        QCOMPARE(named.size(), expected.size());
        QCOMPARE(named.devicePixelRatio(), expected.devicePixelRatio());
        QVERIFY(named == expected);
        // Asked again after it was taken: the picture kept, no second decode.
        Images::decodeAhead({name});
        QVERIFY(Images::named(name) == expected);
    }

    // A large picture that no view keeps between its uses is decoded once while a hold names it,
    // and goes like any other once the hold has gone.
    void aHeldPictureIsDecodedOnce()
    {
        const QString name = QStringLiteral("logo480_150");
        Images::clearKept();
        const int before = Images::decodes(name);
        {
            const Images::Hold hold({name, QStringLiteral("logo320_230")});
            for (int use = 0; use < 5; ++use)
                QVERIFY(Images::named(name) == direct(name)); // nobody keeps it after the use
            QCOMPARE(Images::decodes(name), before + 1);
        }
        Images::named(QStringLiteral("b1")); // any later use drops what nobody shows
        QVERIFY(!Images::named(name).isNull());
        QCOMPARE(Images::decodes(name), before + 2);
    }

    void namedDoesNotWaitForABusyPool()
    {
        // Every worker of the pool held: the decode asked ahead cannot start.
        QThreadPool *pool = QThreadPool::globalInstance();
        QSemaphore hold;
        QSemaphore started;
        const int workers = pool->maxThreadCount();
        for (int i = 0; i < workers; ++i)
            pool->start([&] {
                started.release();
                hold.acquire();
            });
        QVERIFY(started.tryAcquire(workers, 10000));
        Images::decodeAhead({QStringLiteral("logo320_230")});
        const QImage named = Images::named(QStringLiteral("logo320_230"));
        hold.release(workers);
        pool->waitForDone();
        QVERIFY(named == direct(QStringLiteral("logo320_230")));
    }

    // Every colour type and depth reads as Qt's reader reads it, held in the form Qt holds it
    // in (or a more compact one); shrunk by a third, as Qt's smooth scaling shrinks it.
    void everyKindOfPngReads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QImage::Format>("held");
        const auto twoBytes = [](int value) { return QByteArray(1, char(value >> 8)) + char(value & 0xFF); };
        const int shades16[] = {0, 4660, 30000, 65535};
        const auto fewShades16 = [&](int x, int y, int c) { return shades16[scrambled(x, y, c, 2)]; };
        const auto fewLevels = [](int x, int y, int c) { return scrambled(x, y, c, 2) * 85; };
        QTest::newRow("grey, 1 bit") << scrambledPng(0, 1) << QImage::Format_Grayscale8;
        QTest::newRow("grey, 2 bits") << scrambledPng(0, 2) << QImage::Format_Grayscale8;
        QTest::newRow("grey, 4 bits") << scrambledPng(0, 4) << QImage::Format_Grayscale8;
        QTest::newRow("grey, 8 bits") << scrambledPng(0, 8) << QImage::Format_Grayscale8;
        QTest::newRow("grey, 16 bits") << scrambledPng(0, 16) << QImage::Format_Grayscale8;
        QTest::newRow("grey, 4 bits, a shade transparent") << scrambledPng(0, 4, twoBytes(5))
                                                           << QImage::Format_Indexed8;
        QTest::newRow("grey, 8 bits, a shade transparent")
            << scrambledPng(0, 8, twoBytes(170), false, fewLevels) << QImage::Format_Indexed8;
        QTest::newRow("grey, 16 bits, a shade transparent")
            << scrambledPng(0, 16, twoBytes(30000), false, fewShades16) << QImage::Format_ARGB32;
        QTest::newRow("grey and alpha, 8 bits") << scrambledPng(4, 8) << QImage::Format_ARGB32;
        QTest::newRow("grey and alpha, 16 bits") << scrambledPng(4, 16) << QImage::Format_ARGB32;
        QTest::newRow("RGB, 8 bits") << scrambledPng(2, 8) << QImage::Format_RGB32;
        QTest::newRow("RGB, 16 bits") << scrambledPng(2, 16) << QImage::Format_RGB32;
        QTest::newRow("RGB, 8 bits, a colour transparent")
            << scrambledPng(2, 8, twoBytes(170) + twoBytes(0) + twoBytes(85), false, fewLevels)
            << QImage::Format_ARGB32;
        QTest::newRow("RGBA, 8 bits") << scrambledPng(6, 8) << QImage::Format_ARGB32;
        QTest::newRow("RGBA, 16 bits") << scrambledPng(6, 16) << QImage::Format_ARGB32;
        QTest::newRow("palette, 1 bit") << scrambledPng(3, 1) << QImage::Format_Indexed8;
        QTest::newRow("palette, 2 bits") << scrambledPng(3, 2) << QImage::Format_Indexed8;
        QTest::newRow("palette, 4 bits") << scrambledPng(3, 4) << QImage::Format_Indexed8;
        QTest::newRow("palette, 8 bits") << scrambledPng(3, 8) << QImage::Format_Indexed8;
        QTest::newRow("palette, 8 bits, with transparency")
            << scrambledPng(3, 8, QByteArray("\x00\x40\x80\xc0\xff\x10", 6)) << QImage::Format_Indexed8;
        QTest::newRow("palette, interlaced") << scrambledPng(3, 8, QByteArray(), true) << QImage::Format_Indexed8;
        QTest::newRow("RGBA, interlaced") << scrambledPng(6, 8, QByteArray(), true) << QImage::Format_ARGB32;
        QTest::newRow("grey, 2 bits, interlaced") << scrambledPng(0, 2, QByteArray(), true)
                                                  << QImage::Format_Grayscale8;
        QTest::newRow("RGB, 16 bits, interlaced") << scrambledPng(2, 16, QByteArray(), true) << QImage::Format_RGB32;
    }
    void everyKindOfPngReads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QImage::Format, held);
        const QImage qt = QImage::fromData(bytes, "png");
        QVERIFY(!qt.isNull());
        const QImage own = readPng(bytes, QSize());
        QCOMPARE(own.format(), held);
        QVERIFY2(LargePictures::largestDifference(own, qt) <= 1, qPrintable(QString::number(LargePictures::largestDifference(own, qt))));
        const QSize smaller(qt.width() * 2 / 3, qt.height() * 2 / 3);
        const QImage shrunk = readPng(bytes, smaller);
        const QImage smooth = smoothlyScaled(qt, smaller);
        QCOMPARE(shrunk.size(), smaller);
        QVERIFY2(LargePictures::largestDifference(shrunk, smooth) <= 3, qPrintable(QString::number(LargePictures::largestDifference(shrunk, smooth))));
    }

    // Shrunk one way only, each pixel stays the mean of what it covers, every kind alike.
    void aPngShrunkOneWayIsSmooth_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        const struct
        {
            const char *name;
            int type;
        } kinds[] = {{"grey", 0}, {"RGB", 2}, {"palette", 3}, {"RGBA", 6}};
        for (const auto &kind : kinds) {
            const QByteArray bytes = scrambledPng(kind.type, 8);
            QTest::addRow("%s, narrower", kind.name) << bytes << QSize(25, 23);
            QTest::addRow("%s, shorter", kind.name) << bytes << QSize(37, 11);
        }
    }
    void aPngShrunkOneWayIsSmooth()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        const QImage shrunk = readPng(bytes, size);
        QCOMPARE(shrunk.size(), size);
        const QImage smooth = smoothlyScaled(QImage::fromData(bytes, "png"), size);
        QVERIFY2(LargePictures::largestDifference(shrunk, smooth) <= 3,
                 qPrintable(QString::number(LargePictures::largestDifference(shrunk, smooth))));
    }

    // A translucent picture shrunk is a sound premultiplied one: no colour above its alpha, not
    // even by a rounding (white at many alphas, averaged over uneven shares).
    void aShrunkTranslucentPngIsSoundlyPremultiplied()
    {
        const QByteArray bytes = LargePictures::pngOf(QSize(32, 55), 6, 8, [](int x, int y, int c) {
            return c < 3 ? 255 : (x * 37 + y * 91 + 196) % 256;
        });
        const QImage shrunk = readPng(bytes, QSize(16, 5));
        QCOMPARE(shrunk.format(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < shrunk.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(shrunk.constScanLine(y));
            for (int x = 0; x < shrunk.width(); ++x) {
                const QRgb p = line[x];
                QVERIFY2(qMax(qRed(p), qMax(qGreen(p), qBlue(p))) <= qAlpha(p),
                         qPrintable(QStringLiteral("%1 at %2, %3").arg(p, 8, 16).arg(x).arg(y)));
            }
        }
    }

    // A picture shrunk by less than half does not alias: each pixel is the mean of the area it
    // covers, as with Qt's smooth scaling, not of the source pixels that start in it. It is held
    // in no more bytes than Qt's reader made (a palette picture's few averaged colours as 8-bit
    // indexes).
    void aShrunkPngIsSmooth_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("bound");
        QTest::addColumn<QImage::Format>("held");
        QTest::newRow("a palette checker of 20 pixels, by 1.5")
            << checker(QSize(300, 200), 20, true) << QSize(200, 200) << QImage::Format_Indexed8;
        QTest::newRow("a palette checker of 3 pixels, by 1.25")
            << checker(QSize(300, 200), 3, true) << QSize(240, 240) << QImage::Format_Indexed8;
        QTest::newRow("a translucent checker of 7 pixels, by 2.5")
            << checker(QSize(300, 200), 7, false) << QSize(120, 120) << QImage::Format_ARGB32_Premultiplied;
        QTest::newRow("a checker of 5 pixels, by 5.4")
            << checker(QSize(1080, 720), 5, false) << QSize(200, 200) << QImage::Format_ARGB32_Premultiplied;
    }
    void aShrunkPngIsSmooth()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, bound);
        QFETCH(QImage::Format, held);
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const PictureRead read = PictureDecoding::read(&buffer, bound, ImageDownloader::MaxDecodedBytes);
        QCOMPARE(read.outcome, PictureRead::Outcome::Read);
        const QImage qt = QImage::fromData(bytes, "png");
        const QImage smooth = smoothlyScaled(qt, read.image.size());
        QCOMPARE(read.image.size(), ImageDownloader::fittedSize(qt.size(), bound));
        QVERIFY2(LargePictures::largestDifference(read.image, smooth) <= 3,
                 qPrintable(QString::number(LargePictures::largestDifference(read.image, smooth))));
        QBuffer again(&bytes);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QImageReader reader(&again);
        reader.setScaledSize(read.image.size());
        QCOMPARE(read.image.format(), held);
        QVERIFY(read.image.sizeInBytes() <= reader.read().sizeInBytes());
    }

    // A palette picture shown at its size is held as its indexes, as Qt's reader held it: a
    // quarter of what 32 bits a pixel take.
    void aPalettePngIsHeldAsItsIndexes()
    {
        QByteArray bytes = checker(QSize(300, 200), 20, true);
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const PictureRead read = PictureDecoding::read(&buffer, QSize(710, 710), ImageDownloader::MaxDecodedBytes);
        QCOMPARE(read.image.format(), QImage::Format_Indexed8);
        QCOMPARE(read.image.sizeInBytes(), QImage::fromData(bytes, "png").sizeInBytes());
        QCOMPARE(read.image.sizeInBytes(), 300 * 200);
        QCOMPARE(read.image.pixelColor(25, 5), QColor(0x20, 0x30, 0x90));
    }

    // A decode let go of (its page gone, the program ending) stops part way and makes nothing.
    void aPngDecodeLetGoOfStops_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        QTest::newRow("at its size") << LargePictures::png(QSize(400, 300), Qt::red) << QSize();
        QTest::newRow("shrunk") << LargePictures::png(QSize(400, 300), Qt::red) << QSize(100, 75);
        QTest::newRow("interlaced, shrunk") << LargePictures::png(QSize(400, 300), Qt::red, 8, false, true)
                                            << QSize(100, 75);
    }
    void aPngDecodeLetGoOfStops()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        const DecodeCancel::Token token = DecodeCancel::newToken();
        const DecodeCancel::Scope scope(token);
        QVERIFY(!readPng(bytes, size).isNull());
        *token = true;
        QVERIFY(readPng(bytes, size).isNull());
    }

    // A picture whose packed data runs on past its last row (64 MB of zeros after a row of 1000
    // grey pixels, in 64 KB of file) is read as its rows make it, without unpacking what follows
    // them: no more of the file is read than a few kilobytes past the row. A little data past the
    // rows is let through as before.
    void dataPastTheRowsIsNotUnpacked_data()
    {
        QTest::addColumn<bool>("interlaced");
        QTest::addColumn<qint64>("zeros");
        QTest::addColumn<QSize>("size");
        const qint64 many = 64 << 20;
        QTest::newRow("shrunk") << false << many << QSize(500, 1);
        QTest::newRow("at its size") << false << many << QSize();
        QTest::newRow("interlaced, shrunk") << true << many << QSize(500, 1);
        QTest::newRow("interlaced, at its size") << true << many << QSize();
        QTest::newRow("a little past the rows") << false << qint64(3000) << QSize(500, 1);
        QTest::newRow("a little past the rows, interlaced") << true << qint64(3000) << QSize();
    }
    void dataPastTheRowsIsNotUnpacked()
    {
        QFETCH(bool, interlaced);
        QFETCH(qint64, zeros);
        QFETCH(QSize, size);
        const QByteArray png = LargePictures::pngOf(QSize(1000, 1), 0, 8, [](int x, int y, int c) {
            return scrambled(x, y, c, 8);
        }, QByteArray(), QByteArray(), interlaced);
        QByteArray bytes = LargePictures::withData(png, LargePictures::unpackedData(png), zeros);
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const QImage image = PngRowReader::read(&buffer, size);
        QVERIFY(!image.isNull());
        QCOMPARE(image, readPng(png, size));
        // libpng reads the data 8 KB at a time: the read that holds the row, and one more.
        QVERIFY2(buffer.pos() < 20 * 1024,
                 qPrintable(QStringLiteral("%1 of %2 bytes read").arg(buffer.pos()).arg(bytes.size())));
    }

    // What comes right after the rows is still checked: a wrong checksum of the packed data or
    // of its chunk, or data that ends too soon, fails the picture, read at its size or shrunk.
    void aPngWhoseDataEndsWrongFails_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("reads");
        const QByteArray png = LargePictures::pngOf(QSize(1000, 1), 0, 8, [](int x, int y, int c) {
            return scrambled(x, y, c, 8);
        });
        const QByteArray raw = LargePictures::unpackedData(png);
        using LargePictures::StreamEnd;
        QByteArray chunkChecksum = LargePictures::withData(png, raw);
        // The last byte of the data's chunk, before the end's chunk of 12 bytes.
        chunkChecksum[chunkChecksum.size() - 13] = char(chunkChecksum.at(chunkChecksum.size() - 13) ^ 0x01);
        QTest::newRow("as made") << LargePictures::withData(png, raw) << true;
        QTest::newRow("its checksum wrong") << LargePictures::withData(png, raw, 0, StreamEnd::WrongChecksum) << false;
        QTest::newRow("its chunk's checksum wrong") << chunkChecksum << false;
        QTest::newRow("no end after the rows") << LargePictures::withData(png, raw, 0, StreamEnd::Missing) << false;
        QTest::newRow("ending within the rows") << LargePictures::withData(png, raw.left(raw.size() / 2)) << false;
    }
    void aPngWhoseDataEndsWrongFails()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, reads);
        QCOMPARE(!readPng(bytes, QSize()).isNull(), reads);
        QCOMPARE(!readPng(bytes, QSize(500, 1)).isNull(), reads);
    }

    // With 12 places and 6 for each host, a third of each is kept for what is on screen.
    void picturesOffScreenLeavePlacesForThoseOnScreen_data()
    {
        QTest::addColumn<QString>("requests");
        QTest::addColumn<QList<int>>("started");
        QTest::newRow("off screen, a host's share") << "a- a- a- a- a- a-" << QList<int>{0, 1, 2, 3};
        QTest::newRow("on screen, past them") << "a- a- a- a- a- a- a+" << QList<int>{0, 1, 2, 3, 6};
        QTest::newRow("on screen, every place of a host") << "a+ a+ a+ a+ a+ a+ a+" << QList<int>{0, 1, 2, 3, 4, 5};
        QTest::newRow("saying nothing counts as on screen") << "a a a a a a a" << QList<int>{0, 1, 2, 3, 4, 5};
        QTest::newRow("off screen behind a host filled on screen") << "a+ a+ a+ a+ a- b-"
                                                                   << QList<int>{0, 1, 2, 3, 5};
        QTest::newRow("off screen, the overall share")
            << "a- a- a- a- b- b- b- b- c- c+" << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 9};
    }
    void picturesOffScreenLeavePlacesForThoseOnScreen()
    {
        QFETCH(QString, requests);
        QFETCH(QList<int>, started);
        RecordingTransport wire;
        SendQueue queue(wire, 12, 6, &noLimit);
        const QList<Asked> asked = ask(queue, requests);
        QCOMPARE(positions(asked, wire.started), started);
    }

    // A place set free goes to the first picture on screen, however late it was asked for.
    void aFreedPlaceGoesToWhatIsOnScreen()
    {
        RecordingTransport wire;
        SendQueue queue(wire, 12, 6, &noLimit);
        const QList<Asked> asked = ask(queue, "a+ a+ a+ a+ a+ a+ a- a- a+");
        QCOMPARE(positions(asked, wire.started), (QList<int>{0, 1, 2, 3, 4, 5}));
        wire.answer(asked.at(0).address);
        QCOMPARE(positions(asked, wire.started), (QList<int>{0, 1, 2, 3, 4, 5, 8}));
        // The host still holds more than its share for what is off screen.
        wire.answer(asked.at(1).address);
        QCOMPARE(wire.started.size(), 7);
        wire.answer(asked.at(2).address);
        wire.answer(asked.at(3).address);
        QCOMPARE(positions(asked, wire.started), (QList<int>{0, 1, 2, 3, 4, 5, 8, 6}));
    }

    // Whether a waiting picture is on screen is asked again while it waits for that alone: one
    // scrolled into view goes though nothing on the wire has finished.
    void aPictureScrolledIntoViewMovesUp()
    {
        RecordingTransport wire;
        SendQueue queue(wire, 12, 6, &noLimit);
        const QList<Asked> asked = ask(queue, "a- a- a- a- a- a-");
        QCOMPARE(wire.started.size(), 4);
        QTest::qWait(int(SendQueue::LookAgainSeconds * 1000 * 3));
        QCOMPARE(wire.started.size(), 4);
        *asked.at(5).onScreen = true;
        QTRY_COMPARE_WITH_TIMEOUT(positions(asked, wire.started), (QList<int>{0, 1, 2, 3, 5}), 5000);
    }

    // What a pager shows is on screen; its pages beside the one shown, hidden widgets and what
    // is no widget are not.
    void onScreenIsWhatTheWindowShows_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("onScreen");
        QTest::newRow("on the page shown") << "shown page" << true;
        QTest::newRow("on the page beside it") << "next page" << false;
        QTest::newRow("on the page beside it, scrolled to") << "next page, scrolled to" << true;
        QTest::newRow("an edge on the page shown") << "edge" << true;
        QTest::newRow("hidden") << "hidden" << false;
        QTest::newRow("in a window not shown") << "window not shown" << false;
        QTest::newRow("no size") << "no size" << false;
        QTest::newRow("not a widget") << "object" << false;
    }
    void onScreenIsWhatTheWindowShows()
    {
        QFETCH(QString, where);
        QFETCH(bool, onScreen);
        QWidget window;
        window.resize(375, 667);
        auto *pager = new ScrollView(&window);
        pager->setGeometry(0, 64, 375, 558);
        pager->setContentSize(QSizeF(3 * 375, 558));
        auto *target = new QWidget(pager->contentView());
        target->setGeometry(20, 20, 100, 80);
        QObject object;
        const QObject *asked = target;
        if (where.startsWith("next page"))
            target->move(375 + 20, 20);
        if (where == "next page, scrolled to")
            pager->setContentOffset(QPointF(375, 0));
        if (where == "edge")
            target->move(375 - 10, 20);
        if (where == "hidden")
            target->hide();
        if (where == "no size")
            target->resize(0, 0);
        if (where == "object")
            asked = &object;
        if (where != "window not shown") {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
        }
        QCOMPARE(ImageDownloader::isOnScreen(asked), onScreen);
    }

    // Heavy work waits for one of the heavy lane's threads, never more at once; light work
    // asked afterwards goes on beside it.
    void heavyWorkLeavesTheLightThreadsFree()
    {
        QSemaphore hold;
        QSemaphore heavyStarted;
        std::atomic<int> heavyNow{0};
        std::atomic<int> heavyMost{0};
        const int heavyJobs = PictureDecoderPool::HeavyThreads + 1;
        PictureDecoderPool pool(QStringLiteral("test"));
        // Whatever fails, the work held goes before the pool does.
        const auto letGo = qScopeGuard([&] { hold.release(heavyJobs); });
        for (int i = 0; i < heavyJobs; ++i)
            pool.start(DecodeCancel::newToken(), [&] {
                return PictureDecoderPool::Work{[&] {
                                                    const int now = ++heavyNow;
                                                    for (int most = heavyMost; most < now;)
                                                        heavyMost.compare_exchange_weak(most, now);
                                                    heavyStarted.release();
                                                    hold.acquire();
                                                    --heavyNow;
                                                },
                                                true};
            });
        QVERIFY(heavyStarted.tryAcquire(PictureDecoderPool::HeavyThreads, 10000));
        QSemaphore lightDone;
        const int lightJobs = 3 * PictureDecoderPool::LightThreads;
        for (int i = 0; i < lightJobs; ++i)
            pool.start(DecodeCancel::newToken(), [&] { return PictureDecoderPool::Work{[&] { lightDone.release(); }}; });
        QVERIFY(lightDone.tryAcquire(lightJobs, 10000));
        QCOMPARE(heavyMost.load(), PictureDecoderPool::HeavyThreads);
        hold.release(heavyJobs);
        pool.waitForDone();
        QCOMPARE(heavyStarted.available(), 1);
        QCOMPARE(heavyMost.load(), PictureDecoderPool::HeavyThreads);
    }

    // A job let go of while it waits for a thread never runs, nor does the rest of one let go
    // of while it looked at its picture; the jobs of other tokens do.
    void aJobLetGoOfNeverRuns()
    {
        QSemaphore hold;
        QSemaphore started;
        PictureDecoderPool pool(QStringLiteral("test"));
        const auto letGo = qScopeGuard([&] { hold.release(PictureDecoderPool::LightThreads); });
        for (int i = 0; i < PictureDecoderPool::LightThreads; ++i)
            pool.start(DecodeCancel::newToken(), [&] {
                started.release();
                hold.acquire();
                return PictureDecoderPool::Work{};
            });
        QVERIFY(started.tryAcquire(PictureDecoderPool::LightThreads, 10000));
        QStringList ran;
        QMutex ranMutex;
        const auto note = [&](const QString &what) {
            QMutexLocker locker(&ranMutex);
            ran.append(what);
        };
        const DecodeCancel::Token waiting = DecodeCancel::newToken();
        pool.start(waiting, [&] {
            note(QStringLiteral("waiting looked"));
            return PictureDecoderPool::Work{[&] { note(QStringLiteral("waiting decoded")); }};
        });
        const DecodeCancel::Token looking = DecodeCancel::newToken();
        pool.start(looking, [&] {
            note(QStringLiteral("looking looked"));
            looking->store(true); // let go of while it looks
            return PictureDecoderPool::Work{[&] { note(QStringLiteral("looking decoded")); }, true};
        });
        pool.start(DecodeCancel::newToken(), [&] {
            note(QStringLiteral("kept looked"));
            return PictureDecoderPool::Work{[&] { note(QStringLiteral("kept decoded")); }, true};
        });
        pool.cancel(waiting);
        hold.release(PictureDecoderPool::LightThreads);
        pool.waitForDone();
        ran.sort();
        QCOMPARE(ran, QStringList({"kept decoded", "kept looked", "looking looked"}));
    }

    // A stored picture's file waiting for a heavy thread is not held meanwhile: it is read when
    // its decode starts (a file changed while it waited decodes as it is then), so that a
    // folder of camera pictures holds no more files than there are decodes running.
    void aFileWaitingForAHeavyThreadIsReadWhenItsDecodeStarts()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QSize size(2100, 2100); // past the light work, by its frame alone
        const QColor before(0x20, 0x90, 0xa0);
        const QColor after(0xc0, 0x30, 0x30);
        const auto write = [&](const QString &path, const QColor &colour) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(LargePictures::jpeg(size, colour)) > 0;
        };
        const int files = 4;
        for (int i = 0; i < files; ++i)
            QVERIFY(write(folder.filePath(QString::number(i)), before));

        QSemaphore hold;
        QSemaphore lightHold;
        PictureDecoderPool pool(QStringLiteral("test"));
        const auto letGo = qScopeGuard([&] {
            hold.release(PictureDecoderPool::HeavyThreads);
            lightHold.release(PictureDecoderPool::LightThreads);
        });
        QVERIFY(holdHeavyThreads(pool, hold));
        QMutex mutex;
        QList<QColor> decoded;
        for (int i = 0; i < files; ++i)
            pool.decode(DecodeCancel::newToken(), QByteArray(), folder.filePath(QString::number(i)), {QSize(32, 32)},
                        64 * 1024 * 1024, PictureDecoding::PathRule::AnyFile, nullptr,
                        [&](const DecodedPicture &result) {
                            QMutexLocker locker(&mutex);
                            decoded.append(result.ok ? result.images.first().second.pixelColor(16, 16) : QColor());
                        });
        // Once a job started after them holds each light thread, every file has been looked at
        // and waits for a heavy one.
        QSemaphore lightStarted;
        for (int i = 0; i < PictureDecoderPool::LightThreads; ++i)
            pool.start(DecodeCancel::newToken(), [&] {
                lightStarted.release();
                lightHold.acquire();
                return PictureDecoderPool::Work{};
            });
        QVERIFY(lightStarted.tryAcquire(PictureDecoderPool::LightThreads, 10000));
        lightHold.release(PictureDecoderPool::LightThreads);
        for (int i = 0; i < files; ++i)
            QVERIFY(write(folder.filePath(QString::number(i)), after));
        hold.release(PictureDecoderPool::HeavyThreads);
        pool.waitForDone();
        QCOMPARE(decoded.size(), files);
        for (const QColor &colour : std::as_const(decoded)) {
            QVERIFY(colour.isValid());
            QVERIFY2(std::abs(colour.red() - after.red()) <= 3 && std::abs(colour.blue() - after.blue()) <= 3,
                     qPrintable(colour.name()));
        }
    }

    // A picture is weighed by what decoding it takes: the pixels passed over (a JPEG's once
    // more for every eight of its scans) and the bytes read through, however few pixels they
    // make; one refused at once is not heavy.
    void picturesAreWeighedByWhatDecodingThemTakes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("heavy");
        const QColor teal(0x20, 0x90, 0xa0);
        QTest::newRow("an article's JPEG") << LargePictures::jpeg(QSize(640, 400), teal) << false;
        QTest::newRow("a camera's JPEG") << LargePictures::jpeg(QSize(4000, 3000), teal) << true;
        QTest::newRow("a small JPEG of many scans")
            << LargePictures::jpegOfScans(QSize(640, 400), teal, 200) << true;
        QTest::newRow("a small JPEG of more scans than are read")
            << LargePictures::jpegOfScans(QSize(640, 400), teal, 501) << false;
        QTest::newRow("an article's PNG") << LargePictures::png(QSize(640, 400), teal) << false;
        QTest::newRow("a PNG of one row, its data running on for 5 MB") << pngWithDataPastItsRow(1000, 5 << 20)
                                                                         << true;
        QTest::newRow("a PNG of one row") << pngWithDataPastItsRow(1000, 0) << false;
    }
    void picturesAreWeighedByWhatDecodingThemTakes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, heavy);
        QCOMPARE(PictureDecoding::isHeavy(bytes, QString(), 64 << 20, PictureDecoding::PathRule::AnyFile), heavy);
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("p")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        QCOMPARE(PictureDecoding::isHeavy(QByteArray(), file.fileName(), 64 << 20, PictureDecoding::PathRule::AnyFile),
                 heavy);
    }

    // A job under way that hands its heavy part on just as the pool lets go of everything (as
    // at the program's end, both heavy threads busy) neither queues that part nor counts it:
    // what the pool counts is what it holds, and waiting for it ends once the threads are free.
    void aHandOverAsThePoolLetsGoIsNeitherQueuedNorCounted()
    {
        QSemaphore hold;
        PictureDecoderPool pool(QStringLiteral("test"));
        const auto letGo = qScopeGuard([&] {
            PictureDecoderPool::setHandOverHookForTests({});
            hold.release(PictureDecoderPool::HeavyThreads);
        });
        QVERIFY(holdHeavyThreads(pool, hold));
        // The pool lets go of everything after the job has looked, before its heavy part is
        // queued.
        PictureDecoderPool::setHandOverHookForTests([&pool] { pool.dropAll(); });
        std::atomic<bool> handedOnRan{false};
        pool.start(DecodeCancel::newToken(),
                   [&] { return PictureDecoderPool::Work{[&] { handedOnRan = true; }, true}; });
        QTRY_COMPARE_WITH_TIMEOUT(pool.jobs(), PictureDecoderPool::HeavyThreads, 5000);
        PictureDecoderPool::setHandOverHookForTests({});
        hold.release(PictureDecoderPool::HeavyThreads);
        pool.waitForDone();
        QCOMPARE(pool.jobs(), 0);
        QVERIFY(!handedOnRan);
    }
};

QTEST_MAIN(TestImages)
#include "tst_images.moc"
