// The JPEG row reader makes what Qt's JPEG reader makes of the same bytes, whatever the picture
// (its colours, sampling, coding, damage, orientation, comments, profile and density) and the
// size asked; and a decode let go of stops between rows instead of running on to its end.
#include "DecodeCancel.h"
#include "ImageDownloader.h"
#include "JpegRowReader.h"
#include "LargePictures.h"
#include "PictureDecoding.h"
#include "ThreadTime.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

namespace {
// How a test picture is written.
struct Coding
{
    // For JCS_UNKNOWN, the encoder writes red and blue as the two components.
    J_COLOR_SPACE input = JCS_RGB; // JCS_RGB, JCS_GRAYSCALE, JCS_CMYK, or JCS_UNKNOWN for two components
    // Pairs beyond the component count are ignored.
    QList<QPair<int, int>> sampling = {}; // each component's factors; empty: the library's own
    bool progressive = false;
    bool arithmetic = false;
    // Passed to libjpeg as restart_in_rows, where 0 means no restart markers.
    int restartRows = 0;
    int densityUnit = 0; // 0: none said, 1: dots an inch, 2: dots a centimetre
    int density = 72;
};

// A picture with something in every pixel, so that scaling shows.
QImage pattern(const QSize &size)
{
    // Each channel is worked out from x and y, so neighbouring pixels differ. For example, pixel
    // (1, 0) gets red 7, green 1 and blue 5.
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb((x * 7 + y * 3) & 0xFF, (x * x + y) & 0xFF, ((x ^ y) * 5) & 0xFF);
    }
    return image;
}

// The picture written by libjpeg as asked, with `markers` (code, data) after its header.
QByteArray encode(const QImage &image, const Coding &coding, const QList<QPair<int, QByteArray>> &markers = {})
{
    jpeg_compress_struct info{};
    // The standard libjpeg error manager, which ends the process on an encoding error rather than
    // returning.
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *out = nullptr;
    unsigned long outSize = 0;
    // libjpeg allocates the output and sets out and outSize when compression finishes. The bytes
    // are copied at the end before the memory is freed.
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(image.height());
    info.in_color_space = coding.input;
    // Grey gives 1 component, CMYK 4, the two-component case 2, and any other input 3.
    info.input_components = coding.input == JCS_GRAYSCALE ? 1 : coding.input == JCS_CMYK ? 4
                                                           : coding.input == JCS_UNKNOWN ? 2 : 3;
    // jpeg_set_defaults picks the file's colour space and tables from in_color_space and
    // input_components, so those two must be set first. The sampling, quality and progression set
    // after it would otherwise be reset.
    jpeg_set_defaults(&info);
    // Keeps the two components as they are in the file instead of a converted colour space.
    if (coding.input == JCS_UNKNOWN)
        jpeg_set_colorspace(&info, JCS_UNKNOWN);
    for (int i = 0; i < coding.sampling.size() && i < info.num_components; ++i) {
        info.comp_info[i].h_samp_factor = coding.sampling.at(i).first;
        info.comp_info[i].v_samp_factor = coding.sampling.at(i).second;
    }
    // TRUE keeps the quantisation values within the baseline range.
    jpeg_set_quality(&info, 85, TRUE);
    // The progression script depends on the component count and colour space, so it must come
    // after they are settled.
    if (coding.progressive)
        jpeg_simple_progression(&info);
    info.arith_code = coding.arithmetic ? TRUE : FALSE;
    info.restart_in_rows = coding.restartRows;
    info.density_unit = UINT8(coding.densityUnit);
    info.X_density = UINT16(coding.density);
    info.Y_density = UINT16(coding.density);
    // libjpeg accepts extra markers only between start_compress and the first written scanline,
    // which is why they are written here.
    jpeg_start_compress(&info, TRUE);
    for (const auto &[code, data] : markers)
        jpeg_write_marker(&info, code, reinterpret_cast<const JOCTET *>(data.constData()), unsigned(data.size()));
    // One row of samples, input_components per pixel.
    std::vector<JSAMPLE> row(size_t(image.width() * info.input_components));
    while (info.next_scanline < info.image_height) {
        const auto *in = reinterpret_cast<const QRgb *>(image.constScanLine(int(info.next_scanline)));
        for (int x = 0; x < image.width(); ++x) {
            JSAMPLE *px = row.data() + x * info.input_components;
            const int r = qRed(in[x]), g = qGreen(in[x]), b = qBlue(in[x]);
            if (info.input_components == 1) {
                px[0] = JSAMPLE(qGray(in[x]));
            } else if (info.input_components == 2) {
                px[0] = JSAMPLE(r);
                px[1] = JSAMPLE(b);
            } else if (info.input_components == 3) {
                px[0] = JSAMPLE(r);
                px[1] = JSAMPLE(g);
                px[2] = JSAMPLE(b);
            } else {
                px[0] = JSAMPLE(r);
                px[1] = JSAMPLE(g);
                px[2] = JSAMPLE(b);
                // The fourth CMYK channel is made from red and green. For example, r = 100 and g =
                // 60 give 255 - 40 = 215.
                px[3] = JSAMPLE(255 - ((r + g) / 4));
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Writes the end marker and fixes outSize.
    jpeg_finish_compress(&info);
    const QByteArray bytes(reinterpret_cast<const char *>(out), qsizetype(outSize));
    jpeg_destroy_compress(&info);
    std::free(out);
    return bytes;
}

QByteArray encode(const QSize &size, const Coding &coding = Coding())
{
    return encode(pattern(size), coding);
}

// An Exif block whose first directory holds, after another tag, the orientation tag of `type`
// and `count`, in either byte order.
QByteArray exif(int orientation, bool intel = true, int type = 3, int count = 1)
{
    QByteArray tiff;
    const auto put16 = [&](int v) {
        const char lo = char(v & 0xFF), hi = char((v >> 8) & 0xFF);
        tiff.append(intel ? lo : hi);
        tiff.append(intel ? hi : lo);
    };
    const auto put32 = [&](quint32 v) {
        if (intel) {
            put16(int(v & 0xFFFF));
            put16(int(v >> 16));
        } else {
            put16(int(v >> 16));
            put16(int(v & 0xFFFF));
        }
    };
    // The byte-order mark, then TIFF's magic number 42 in that order.
    tiff.append(intel ? "II" : "MM");
    put16(0x2a);
    // The first directory's offset counts from the start of the TIFF header: 8 puts it straight
    // after the eight header bytes.
    put32(8);
    // Two entries follow.
    put16(2);
    put16(0x010f); // the maker, an ASCII text of four bytes held in place
    put16(2);
    put32(4);
    tiff.append("ACME", 4);
    // The orientation tag. Its type and count are given by the row, so wrong ones can be tested.
    put16(0x0112);
    put16(type);
    put32(quint32(count));
    put16(orientation);
    // Pads the short value to the entry's four-byte value field.
    put16(0);
    // An offset of 0 means no further directory follows.
    put32(0);
    // The six-byte Exif header comes before the TIFF data. The row at 838 therefore finds the
    // first directory's offset at byte 10.
    return QByteArray("Exif\0\0", 6) + tiff;
}

// The ICC profile in APP2 pieces of at most `piece` bytes each.
QList<QPair<int, QByteArray>> profileMarkers(const QByteArray &profile, int piece)
{
    QList<QPair<int, QByteArray>> markers;
    // Rounds up. For example, 1000 bytes in pieces of 334 make 3 pieces.
    const int pieces = int((profile.size() + piece - 1) / piece);
    for (int i = 0; i < pieces; ++i) {
        // Each piece carries the 12-byte signature, its number counted from 1, and the total
        // count, then its share of the profile.
        QByteArray data("ICC_PROFILE\0", 12);
        data.append(char(i + 1));
        data.append(char(pieces));
        data.append(profile.mid(qsizetype(i) * piece, piece));
        markers.append({JPEG_APP0 + 2, data});
    }
    return markers;
}

QByteArray withByteFlipped(QByteArray bytes, double at)
{
    // The index is that fraction of the size. For example, 0.6 of 1000 bytes flips byte 600; XOR
    // with 0x5A changes four of its bits.
    const qsizetype i = qsizetype(double(bytes.size()) * at);
    bytes[i] = char(bytes.at(i) ^ 0x5A);
    return bytes;
}

// The reference read. upright turns on the Exif orientation handling, and a scaled size is set
// only when one is given.
QImage qtRead(const QByteArray &bytes, const QSize &size, bool upright)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoTransform(upright);
    if (size.isValid())
        reader.setScaledSize(size);
    return reader.read();
}

// A device that is not a buffer: read a chunk at a time.
class PlainDevice : public QIODevice
{
public:
    explicit PlainDevice(const QByteArray &bytes)
        : m_bytes(bytes)
    {
        // Unbuffered so that every read reaches readData, and handedUpTo sees each position the
        // reader actually reaches.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return m_bytes.size(); }
    bool seek(qint64 pos) override
    {
        // The base class keeps its own position, and bounds checks against size(), before m_at
        // follows it.
        if (!QIODevice::seek(pos))
            return false;
        m_at = pos;
        return true;
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Clamped so a read at or past the end gives 0 bytes instead of reading out of range.
        const qint64 n = qBound<qint64>(0, m_bytes.size() - m_at, maxSize);
        std::memcpy(data, m_bytes.constData() + m_at, size_t(n));
        m_at += n;
        handedUpTo(m_at);
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }
    virtual void handedUpTo(qint64) {}

private:
    QByteArray m_bytes;
    qint64 m_at = 0;
};

// One that lets go of the decode reading it as it hands over the byte at `at`, and notes the
// reading thread's processor time then.
class LettingGo : public PlainDevice
{
public:
    LettingGo(const QByteArray &bytes, qint64 at, DecodeCancel::Token token)
        : PlainDevice(bytes)
        , m_letGoAt(at)
        , m_token(std::move(token))
    {
    }
    double cpuAtLetGo = -1;

protected:
    void handedUpTo(qint64 end) override
    {
        // The guard makes only the first read past m_letGoAt set the token and note the time;
        // later reads leave both alone.
        if (cpuAtLetGo < 0 && end > m_letGoAt) {
            m_token->store(true);
            cpuAtLetGo = threadCpuMs();
        }
    }

private:
    qint64 m_letGoAt;
    DecodeCancel::Token m_token;
};

const QColor kTeal(0x20, 0x90, 0xa0);
// A phone screen's size, used as the bound for the largest progressive row.
const QSize kPhone(750, 1334);
}

class TestJpegRows : public QObject
{
    Q_OBJECT

private slots:
    // What Qt's readers say of each damaged file or profile they read is of no use here.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio.jpeg=false\nqt.gui.icc=false")); }

    void readsWhatQtsReaderReads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // A size that is not a multiple of 8 or 16, so the blocks at the right and bottom edges
        // are partly outside the picture.
        const QSize odd(203, 157);
        QTest::newRow("colour, 4:2:0") << encode(odd, Coding{.sampling = {{2, 2}, {1, 1}, {1, 1}}});
        QTest::newRow("colour, 4:4:4") << encode(odd, Coding{.sampling = {{1, 1}, {1, 1}, {1, 1}}});
        QTest::newRow("colour, 4:2:2") << encode(odd, Coding{.sampling = {{2, 1}, {1, 1}, {1, 1}}});
        QTest::newRow("grey") << encode(odd, Coding{.input = JCS_GRAYSCALE});
        QTest::newRow("CMYK") << encode(odd, Coding{.input = JCS_CMYK});
        QTest::newRow("progressive") << encode(odd, Coding{.progressive = true});
        QTest::newRow("progressive grey") << encode(odd, Coding{.input = JCS_GRAYSCALE, .progressive = true});
        QTest::newRow("arithmetic") << encode(odd, Coding{.arithmetic = true});
        QTest::newRow("arithmetic, progressive") << encode(odd, Coding{.progressive = true, .arithmetic = true});
        QTest::newRow("restart markers") << encode(odd, Coding{.restartRows = 1});
        QTest::newRow("two components (no picture)") << encode(odd, Coding{.input = JCS_UNKNOWN});
        QTest::newRow("density in inches") << encode(odd, Coding{.densityUnit = 1, .density = 300});
        QTest::newRow("density in centimetres") << encode(odd, Coding{.densityUnit = 2, .density = 118});
        QTest::newRow("written by Qt")
            << [] {
                   QByteArray bytes;
                   QBuffer buffer(&bytes);
                   buffer.open(QIODevice::WriteOnly);
                   pattern(QSize(160, 120)).save(&buffer, "jpeg");
                   return bytes;
               }();
        QTest::newRow("one colour, hand made") << LargePictures::jpeg(QSize(64, 48), kTeal);
        QTest::newRow("empty scans of the luma") << LargePictures::jpegOfLumaScans(QSize(64, 48), kTeal, 3);

        const QByteArray plain = encode(odd);
        const QByteArray progressive = encode(odd, Coding{.progressive = true});
        QTest::newRow("cut short in its rows") << plain.left(plain.size() * 2 / 3);
        QTest::newRow("progressive, cut short in its scans") << progressive.left(progressive.size() * 2 / 3);
        QTest::newRow("cut short in its header") << plain.left(40);
        QTest::newRow("damaged in its rows") << withByteFlipped(plain, 0.6);
        QTest::newRow("progressive, damaged in its scans") << withByteFlipped(progressive, 0.6);
        // A start marker followed at once by an end marker, with nothing between.
        QTest::newRow("not a JPEG") << QByteArray("\xFF\xD8\xFF\xD9", 4);

        const QImage image = pattern(odd);
        QTest::newRow("comments")
            << encode(image, Coding(),
                      {{JPEG_COM, "Title: a street at night"}, {JPEG_COM, "taken at night"}, {JPEG_COM, ""}});
        const QByteArray srgb = QColorSpace(QColorSpace::SRgb).iccProfile();
        // 65519 is the most one APP2 segment can carry: 65535, less the two length bytes and the
        // fourteen header bytes built here. A profile of that size or smaller goes in one piece.
        QTest::newRow("an ICC profile") << encode(image, Coding(), profileMarkers(srgb, 65519));
        // A piece a third of the profile plus one byte normally splits it into three pieces.
        QTest::newRow("an ICC profile in pieces") << encode(image, Coding(), profileMarkers(srgb, int(srgb.size() / 3 + 1)));
        // 300 bytes of 'x' that are not a profile.
        QTest::newRow("a damaged ICC profile") << encode(image, Coding(), profileMarkers(QByteArray(300, 'x'), 65519));
    }
    void readsWhatQtsReaderReads()
    {
        QFETCH(QByteArray, bytes);
        // Full size, the source's own 203x157, 102x79 (half of it rounded up), 100x77 (just under
        // half), then about a quarter, an eighth and a tiny size, and 300x20, which is wider than
        // the source and squashed.
        for (const QSize &size : {QSize(), QSize(203, 157), QSize(102, 79), QSize(100, 77), QSize(51, 40),
                                  QSize(26, 20), QSize(7, 5), QSize(300, 20)}) {
            const QImage expected = qtRead(bytes, size, false);
            QBuffer buffer;
            buffer.setData(bytes);
            buffer.open(QIODevice::ReadOnly);
            // The same bytes are read through a buffer and through the chunked device, and both
            // results must match Qt's in pixels, format, text, colour space and density.
            const QImage fromMemory = JpegRowReader::read(&buffer, size).image;
            PlainDevice device(bytes);
            const QImage fromDevice = JpegRowReader::read(&device, size).image;
            for (const QImage &image : {fromMemory, fromDevice}) {
                const QString at = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
                QVERIFY2(image.isNull() == expected.isNull(), qPrintable(at));
                QVERIFY2(image == expected, qPrintable(at));
                QCOMPARE(image.format(), expected.format());
                QCOMPARE(image.textKeys(), expected.textKeys());
                for (const QString &key : expected.textKeys())
                    QCOMPARE(image.text(key), expected.text(key));
                QCOMPARE(image.colorSpace(), expected.colorSpace());
                QCOMPARE(image.dotsPerMeterX(), expected.dotsPerMeterX());
                QCOMPARE(image.dotsPerMeterY(), expected.dotsPerMeterY());
            }
        }
    }

    // Damage anywhere (bytes changed, dropped or put in, in markers, tables or coded data) makes
    // the same picture, or none, as Qt's reader makes of it.
    void damagedFilesReadAsQtsReaderReadsThem_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QSize size(48, 40);
        QTest::newRow("baseline") << encode(size);
        QTest::newRow("progressive") << encode(size, Coding{.progressive = true});
        QTest::newRow("arithmetic, with restart markers") << encode(size, Coding{.arithmetic = true, .restartRows = 1});
        QTest::newRow("grey, progressive") << encode(size, Coding{.input = JCS_GRAYSCALE, .progressive = true});
    }
    void damagedFilesReadAsQtsReaderReadsThem()
    {
        QFETCH(QByteArray, bytes);
        // A fixed seed, so each failing case comes back on the next run. The failure message
        // prints the damaged bytes in base64 so the case can be replayed.
        QRandomGenerator random(20261215);
        for (int i = 0; i < 400; ++i) {
            QByteArray damaged = bytes;
            // One to three changes per case. Each change overwrites a byte, removes 1 to 8 bytes,
            // or inserts 1 to 4 copies of one byte.
            const int changes = 1 + int(random.bounded(3));
            for (int c = 0; c < changes; ++c) {
                const qsizetype at = qsizetype(random.bounded(quint32(damaged.size())));
                switch (random.bounded(3)) {
                case 0:
                    damaged[at] = char(random.bounded(256));
                    break;
                case 1:
                    damaged.remove(at, 1 + qsizetype(random.bounded(8)));
                    break;
                default:
                    damaged.insert(at, QByteArray(1 + qsizetype(random.bounded(4)), char(random.bounded(256))));
                }
            }
            // Each damaged file is read at full size and with a small bound.
            for (const QSize &bound : {QSize(), QSize(13, 11)}) {
                QBuffer buffer;
                buffer.setData(damaged);
                buffer.open(QIODevice::ReadOnly);
                QVERIFY2(JpegRowReader::read(&buffer, bound).image == qtRead(damaged, bound, false),
                         qPrintable(QString::fromLatin1(damaged.toBase64())));
            }
        }
    }

    // A camera's picture stands as its Exif orientation tag says, when asked to, as Qt's reader
    // stands it; a tag it does not take leaves the picture as it is.
    void standsUprightAsQtsReaderDoes_data()
    {
        QTest::addColumn<QByteArray>("app1");
        for (int orientation = 1; orientation <= 8; ++orientation) {
            QTest::newRow(qPrintable(QStringLiteral("orientation %1").arg(orientation))) << exif(orientation);
            QTest::newRow(qPrintable(QStringLiteral("orientation %1, Motorola").arg(orientation)))
                << exif(orientation, false);
        }
        QTest::newRow("orientation 9") << exif(9);
        QTest::newRow("a long where a short should be") << exif(6, true, 4);
        QTest::newRow("two values") << exif(6, true, 3, 2);
        QTest::newRow("cut in its directory") << exif(6).left(20);
        QTest::newRow("no Exif header") << exif(6).mid(6);
        QTest::newRow("a directory behind its start") << [] {
            QByteArray block = exif(6);
            block[10] = 2; // the first directory's offset, before the header's end
            return block;
        }();
    }
    void standsUprightAsQtsReaderDoes()
    {
        QFETCH(QByteArray, app1);
        // The Exif block goes in an APP1 segment. The picture's sides differ, so a rotation that
        // swaps them changes the image's size.
        const QByteArray bytes = encode(pattern(QSize(61, 35)), Coding(), {{JPEG_APP0 + 1, app1}});
        for (const QSize &size : {QSize(), QSize(31, 18)}) {
            // With orientation handling off, every row must give the picture as stored, even for
            // tags the handling would use.
            for (const bool upright : {true, false}) {
                QBuffer buffer;
                buffer.setData(bytes);
                buffer.open(QIODevice::ReadOnly);
                const QImage image = JpegRowReader::read(&buffer, size, upright).image;
                QVERIFY(!image.isNull());
                QVERIFY(image == qtRead(bytes, size, upright));
            }
        }
    }

    // A decode let go of stops between rows: whether its decoder is taking in scans (hundreds of
    // them, each a pass over the picture for a few bytes) or making rows, what it does after the
    // let-go costs a small part of what making the picture's rows once costs, on any machine.
    void aDecodeLetGoOfStopsBetweenRows_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("rowsOnce"); // the same picture made of one scan
        QTest::addColumn<QSize>("bound");
        // Both 500-scan pictures are compared with one-scan pictures of the same size and bound,
        // so the cost of the rows themselves is weighed alike.
        const QByteArray progressive = LargePictures::jpegOfScans(QSize(5600, 4400), kTeal, 500, true);
        const QByteArray progressiveOnce = LargePictures::jpegOfScans(QSize(5600, 4400), kTeal, 1);
        QTest::newRow("progressive, 500 scans, for the screen") << progressive << progressiveOnce << kPhone;
        QTest::newRow("progressive, 500 scans, at its size")
            << LargePictures::jpegOfScans(QSize(4000, 3980), kTeal, 500, true)
            << LargePictures::jpegOfScans(QSize(4000, 3980), kTeal, 1) << QSize();
        QTest::newRow("500 empty scans of the luma, at its size")
            << LargePictures::jpegOfLumaScans(QSize(4000, 3000), kTeal, 500)
            << LargePictures::jpeg(QSize(4000, 3000), kTeal) << QSize();
        // A plain baseline picture is its own reference.
        const QByteArray camera = encode(QSize(4000, 3000));
        QTest::newRow("a camera's picture, in its rows, at its size") << camera << camera << QSize();
    }
    void aDecodeLetGoOfStopsBetweenRows()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, rowsOnce);
        QFETCH(QSize, bound);
        double rowsCost = 0;
        double afterLetGo = -1;
        PictureRead read;
        // Preset to Read, so a worker that never reaches the cancelled read leaves an outcome the
        // final comparison rejects.
        read.outcome = PictureRead::Outcome::Read;
        // All the work runs on one new thread, so threadCpuMs counts only that thread's processor
        // time.
        std::thread worker([&] {
            {
                QBuffer buffer;
                buffer.setData(rowsOnce);
                buffer.open(QIODevice::ReadOnly);
                // The reference cost: one full decode of the one-scan picture at the same bound.
                const double start = threadCpuMs();
                const PictureRead whole = PictureDecoding::read(&buffer, bound, ImageDownloader::MaxDecodedBytes);
                rowsCost = threadCpuMs() - start;
                // If the reference is not read, rowsCost stays 0, afterLetGo stays -1 and the
                // checks after the join fail.
                if (whole.outcome != PictureRead::Outcome::Read)
                    return;
            }
            QBuffer lookedAt;
            lookedAt.setData(bytes);
            lookedAt.open(QIODevice::ReadOnly);
            // The header is taken from a separate buffer, so the letting-go device is read only by
            // the decode being timed.
            const PictureHeader header = PictureDecoding::look(&lookedAt);
            const DecodeCancel::Token token = DecodeCancel::newToken();
            const DecodeCancel::Scope scope(token);
            // The token is set once the decode has been handed more than half the bytes.
            LettingGo device(bytes, bytes.size() / 2, token);
            read = PictureDecoding::read(&device, header, bound, ImageDownloader::MaxDecodedBytes);
            // Processor time from the let-go to the read's return, on the same thread.
            if (device.cpuAtLetGo >= 0)
                afterLetGo = threadCpuMs() - device.cpuAtLetGo;
        });
        worker.join();
        QVERIFY2(rowsCost > 0, "the one-scan picture was not read");
        QVERIFY2(afterLetGo >= 0, "the decode was never let go of");
        // A decode that has been let go of ends as NotAPicture.
        QCOMPARE(int(read.outcome), int(PictureRead::Outcome::NotAPicture));
#if defined(__SANITIZE_ADDRESS__)
        // Instrumented, taking the decoder's blocks of memory and giving them back costs tens of
        // milliseconds, while the decoder itself runs as fast as ever: the costs cannot be
        // weighed against each other there.
        QSKIP("the processor time of a decode is its allocator's under AddressSanitizer");
#endif
        // For example, if the rows once cost 200 ms, everything after the let-go must stay under
        // 20 ms.
        QVERIFY2(afterLetGo < rowsCost / 10,
                 qPrintable(QStringLiteral("%1 ms after the let-go; the rows once: %2 ms").arg(afterLetGo).arg(rowsCost)));
    }
};

QTEST_GUILESS_MAIN(TestJpegRows)
#include "tst_jpegrows.moc"
