#include "PictureDecoding.h"

#include "ImageDownloader.h"

#include "OwnFile.h"
#include "PngRowReader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QThreadPool>
#include <QWaitCondition>

#include <climits>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>

namespace {
// No picture reader of the program makes a picture larger than the largest it takes, whatever
// the reading planned below missed: a header may lie about the size in ways that no check
// before decoding sees. Qt counts what its readers make, a JPEG's at the size it is decoded at.
// Set before any picture is read, for the whole process.
[[maybe_unused]] const bool kAllocationLimited = [] {
    QImageReader::setAllocationLimit(int(ImageDownloader::MaxDecodedBytes / (1024 * 1024)));
    return true;
}();

bool isOneBit(QImage::Format format)
{
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB;
}

quint16 bigEndian16(const QByteArray &bytes, int at)
{
    return quint16((quint8(bytes.at(at)) << 8) | quint8(bytes.at(at + 1)));
}

// What a JPEG's frame header and first scan header say, as its decoder reads them.
struct JpegFrame
{
    QSize size;
    QList<QPair<int, int>> sampling; // each component's horizontal and vertical factors
    bool wholeStore = false;         // progressive, or a first scan of fewer than all components
    bool valid = false;
};

// Reads the markers from the device's position up to the first scan, without moving it.
JpegFrame jpegFrame(QIODevice *device)
{
    JpegFrame frame;
    const qint64 start = device->pos();
    const auto done = [&]() {
        device->seek(start);
        return frame;
    };
    if (device->read(2) != QByteArray("\xFF\xD8", 2))
        return done();
    bool progressive = false;
    for (;;) {
        char byte = 0;
        if (!device->getChar(&byte))
            return done();
        if (quint8(byte) != 0xFF)
            continue;
        quint8 marker = 0xFF;
        while (marker == 0xFF) {
            if (!device->getChar(&byte))
                return done();
            marker = quint8(byte);
        }
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue; // no length follows
        if (marker == 0xD9)
            return done();
        const QByteArray length = device->read(2);
        if (length.size() < 2 || bigEndian16(length, 0) < 2)
            return done();
        const int bodyBytes = bigEndian16(length, 0) - 2;
        // C0 to CF start frames, but for the coding tables' markers and a reserved one.
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            const QByteArray body = device->read(bodyBytes);
            if (body.size() < 6 || body.size() < 6 + 3 * quint8(body.at(5)))
                return done();
            frame.size = QSize(bigEndian16(body, 3), bigEndian16(body, 1));
            frame.sampling.clear();
            for (int c = 0; c < quint8(body.at(5)); ++c) {
                const quint8 factors = quint8(body.at(6 + 3 * c + 1));
                frame.sampling.append({qMax(1, factors >> 4), qMax(1, factors & 0x0F)});
            }
            progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
        } else if (marker == 0xDA) {
            char components = 0;
            if (frame.sampling.isEmpty() || !device->getChar(&components))
                return done();
            frame.wholeStore = progressive || quint8(components) < frame.sampling.size();
            frame.valid = !frame.size.isEmpty();
            return done();
        } else if (device->skip(bodyBytes) != bodyBytes) {
            return done();
        }
    }
}

// The size Qt's JPEG reader decodes at for a wanted size: the picture scaled by the largest
// eighth that keeps it at least that size (its decoder scales by 1/8 to 8/8).
QSize jpegDecodedSize(const QSize &size, const QSize &wanted)
{
    if (wanted.isEmpty() || wanted == size)
        return size;
    const double factor = qMin(double(size.width()) / wanted.width(), double(size.height()) / wanted.height());
    const qint64 eighths = qBound(1, int(std::ceil(8 / factor)), 8);
    return QSize(int((size.width() * eighths + 7) / 8), int((size.height() * eighths + 7) / 8));
}

// The coefficients a JPEG decoder stores for the whole picture, two bytes each, for each
// component in whole blocks of 8 x 8 grouped by its sampling factors.
qint64 jpegStoreBytes(const JpegFrame &frame)
{
    int widest = 1;
    int tallest = 1;
    for (const auto &[h, v] : frame.sampling) {
        widest = qMax(widest, h);
        tallest = qMax(tallest, v);
    }
    qint64 bytes = 0;
    for (const auto &[h, v] : frame.sampling) {
        const qint64 across = (qint64(frame.size.width()) * h + 8 * widest - 1) / (8 * widest);
        const qint64 down = (qint64(frame.size.height()) * v + 8 * tallest - 1) / (8 * tallest);
        bytes += ((across + h - 1) / h * h) * ((down + v - 1) / v * v) * 64 * 2;
    }
    return bytes;
}

// Looks through a device's bytes from its position, a chunk at a time, keeping none but the
// chunk; gives up once the decode it serves is let go of.
class ChunkWalk
{
public:
    explicit ChunkWalk(QIODevice *device)
        : m_device(device)
    {
    }
    // The next byte, or -1 at the end.
    int next()
    {
        if (m_at == m_size && !refill())
            return -1;
        return quint8(m_chunk[m_at++]);
    }
    bool skip(qint64 bytes)
    {
        while (bytes > 0) {
            if (m_at == m_size && !refill())
                return false;
            const qint64 step = qMin(bytes, m_size - m_at);
            m_at += step;
            bytes -= step;
        }
        return true;
    }
    // Moves past the next 0xFF byte; false when there is none.
    bool pastNextFF()
    {
        for (;;) {
            const void *found = std::memchr(m_chunk + m_at, 0xFF, size_t(m_size - m_at));
            if (found) {
                m_at = static_cast<const char *>(found) - m_chunk + 1;
                return true;
            }
            m_at = m_size;
            if (!refill())
                return false;
        }
    }

private:
    bool refill()
    {
        if (DecodeCancel::requested())
            return false;
        m_size = qMax<qint64>(0, m_device->read(m_chunk, sizeof m_chunk));
        m_at = 0;
        return m_size > 0;
    }

    QIODevice *m_device;
    char m_chunk[64 * 1024];
    qint64 m_size = 0;
    qint64 m_at = 0;
};

// How many scans a JPEG holds before its end, counted from the device's position without
// moving it, as its decoder comes to them: each marker's segment passed by its length, the coded
// data after a scan's header looked through for the next marker (0xFF followed by neither a
// stuffed zero nor a restart). Counting stops past `most`. -1 when the bytes are no JPEG.
int jpegScans(QIODevice *device, int most)
{
    if (device->peek(2) != QByteArray("\xFF\xD8", 2))
        return -1;
    const qint64 start = device->pos();
    ChunkWalk walk(device);
    walk.skip(2);
    int scans = 0;
    while (scans <= most && walk.pastNextFF()) {
        int marker = walk.next();
        while (marker == 0xFF) // fill bytes
            marker = walk.next();
        if (marker < 0 || marker == 0xD9)
            break;
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue; // no length follows
        const int high = walk.next();
        const int low = walk.next();
        const int length = (qMax(0, high) << 8) | qMax(0, low);
        if (low < 0 || length < 2 || !walk.skip(length - 2))
            break;
        scans += marker == 0xDA;
    }
    device->seek(start);
    return scans;
}

// What a decoder reads a picture through: the device's bytes, until the decode is let go of;
// from then on reading fails, as at a damaged file's end, and the decoder stops there. Handed
// a little at a time, a JPEG's decoder comes back for more within a few of its scans (each a
// pass over the whole picture).
class StoppableDevice : public QIODevice
{
public:
    StoppableDevice(QIODevice *device, qint64 chunk)
        : m_device(device)
        , m_chunk(chunk)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        seek(device->pos());
    }
    bool isSequential() const override { return m_device->isSequential(); }
    qint64 size() const override { return m_device->size(); }
    bool seek(qint64 pos) override { return QIODevice::seek(pos) && m_device->seek(pos); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (DecodeCancel::requested())
            return -1;
        return m_device->read(data, qMin(maxSize, m_chunk));
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QIODevice *m_device;
    qint64 m_chunk;
};

// What a JPEG's decoder is handed at once: a few of the smallest scans of a large picture.
const qint64 kJpegChunkBytes = 512;

// Opens the file at the path for reading, as the rule allows.
bool openFile(QFile &file, const QString &path, PictureDecoding::PathRule rule)
{
    if (rule == PictureDecoding::PathRule::OwnFile)
        return OwnFile::open(file, path, QIODevice::ReadOnly);
    file.setFileName(path);
    return file.open(QIODevice::ReadOnly);
}

qint64 pixelsOf(const QSize &size)
{
    return qint64(size.width()) * size.height();
}

quint16 littleEndian(const QByteArray &bytes, int at)
{
    return quint16(quint8(bytes.at(at)) | (quint8(bytes.at(at + 1)) << 8));
}

// Skips a GIF's data sub-blocks up to their terminator; false when the bytes end first.
bool skipSubBlocks(QIODevice *device)
{
    for (;;) {
        char length = 0;
        if (!device->getChar(&length))
            return false;
        if (length == 0)
            return true;
        if (device->skip(quint8(length)) != quint8(length))
            return false;
    }
}

// The logical screen of a GIF grown to every frame's extent, read from the device's position;
// the bytes past the first broken block are not looked at.
QSize gifCanvas(QIODevice *device)
{
    const QByteArray head = device->read(13);
    if (head.size() < 13)
        return QSize();
    int width = littleEndian(head, 6);
    int height = littleEndian(head, 8);
    const auto skipColourTable = [device](quint8 flags) {
        const int bytes = 3 << ((flags & 0x07) + 1);
        return !(flags & 0x80) || device->skip(bytes) == bytes;
    };
    bool intact = skipColourTable(quint8(head.at(10)));
    while (intact) {
        char block = 0;
        if (!device->getChar(&block) || block == 0x3B) // the trailer
            break;
        if (block == 0x21) { // an extension: its label, then its sub-blocks
            intact = device->skip(1) == 1 && skipSubBlocks(device);
        } else if (block == 0x2C) { // a frame: place, size and flags, its colours and its data
            const QByteArray frame = device->read(9);
            if (frame.size() < 9)
                break;
            width = qMax(width, littleEndian(frame, 0) + littleEndian(frame, 4));
            height = qMax(height, littleEndian(frame, 2) + littleEndian(frame, 6));
            intact = skipColourTable(quint8(frame.at(8))) && device->skip(1) == 1 && skipSubBlocks(device);
        } else {
            break;
        }
    }
    return QSize(width, height);
}

// Whether the bytes open as an icon or cursor file does: a directory of one or more pictures.
bool isIconFile(const QByteArray &head)
{
    return head.size() >= 22 && littleEndian(head, 0) == 0 && (littleEndian(head, 2) == 1 || littleEndian(head, 2) == 2)
           && littleEndian(head, 4) >= 1 && head.at(9) == 0;
}

// Where an icon file's first picture begins, from the file's start.
quint32 iconPictureOffset(const QByteArray &head)
{
    return littleEndian(head, 18) | (quint32(littleEndian(head, 20)) << 16);
}

const QByteArray PngSignature("\x89PNG\r\n\x1a\n", 8);

// The size of an icon file's first picture, read from the device's position: its directory's,
// or the PNG's own when it is a PNG (which a reader makes at its own size while it reports the
// directory's).
QSize iconSize(QIODevice *device, const QByteArray &head)
{
    const qint64 start = device->pos();
    QSize size(quint8(head.at(6)) ? quint8(head.at(6)) : 256, quint8(head.at(7)) ? quint8(head.at(7)) : 256);
    if (!device->seek(start + iconPictureOffset(head)))
        return size;
    const QByteArray png = device->read(24);
    if (png.size() == 24 && png.startsWith(PngSignature)) {
        const auto bigEndian = [&png](int at) {
            return (quint32(quint8(png.at(at))) << 24) | (quint32(quint8(png.at(at + 1))) << 16)
                   | (quint32(quint8(png.at(at + 2))) << 8) | quint32(quint8(png.at(at + 3)));
        };
        size = QSize(int(qMin<quint32>(bigEndian(16), INT_MAX)), int(qMin<quint32>(bigEndian(20), INT_MAX)));
    }
    return size;
}

// Where the PNG that reading the device's picture reads begins, from the device's position: 0
// for a PNG, its first picture's offset for an icon file whose first picture is a PNG; -1 for
// anything else. Every such PNG is read by PngRowReader alone: Qt's PNG reader (behind its icon
// reader too) unpacks and keeps every text chunk before the picture, each up to 8 MB from a few
// kilobytes.
qint64 pngOffset(QIODevice *device)
{
    const QByteArray head = device->peek(22);
    if (head.startsWith(PngSignature))
        return 0;
    if (!isIconFile(head))
        return -1;
    const qint64 start = device->pos();
    const qint64 offset = iconPictureOffset(head);
    const bool png = device->seek(start + offset) && device->peek(PngSignature.size()) == PngSignature;
    device->seek(start);
    return png ? offset : -1;
}

// The header of the PNG `offset` bytes on from the device's position, which is kept.
PngRowReader::Header pngHeaderAt(QIODevice *device, qint64 offset)
{
    const qint64 start = device->pos();
    PngRowReader::Header header;
    if (device->seek(start + offset))
        header = PngRowReader::header(device);
    device->seek(start);
    return header;
}

QList<PictureDecoderPool *> &livePools()
{
    static QList<PictureDecoderPool *> pools;
    return pools;
}
}

DecodedPicture PictureDecoding::decode(const QByteArray &bytes, const QString &readPath, const QList<QSize> &bounds,
                                       qint64 maxBytes, std::atomic<int> *decodes, PathRule rule)
{
    DecodedPicture result;
    result.bytes = bytes;
    if (!readPath.isEmpty()) {
        const std::optional<QByteArray> file = readFile(readPath, maxBytes, rule);
        result.bytes = file.value_or(QByteArray());
        // Larger than a picture's file may be: too large, whatever it holds.
        result.tooLarge = !file && QFileInfo(readPath).size() > maxBytes;
    }
    result.ok = !result.bytes.isEmpty();
    QList<QSize> sizes;
    for (const QSize &bound : bounds) {
        if (!result.ok)
            break;
        const QSize fitted = ImageDownloader::fittedSize(result.source, bound);
        if (result.source.isValid() && sizes.contains(fitted)) {
            result.images.append({bound, result.images.at(sizes.indexOf(fitted)).second});
            sizes.append(fitted);
            continue;
        }
        QBuffer buffer(&result.bytes);
        buffer.open(QIODevice::ReadOnly);
        const PictureRead picture = read(&buffer, bound, ImageDownloader::MaxDecodedBytes);
        if (decodes)
            ++*decodes;
        result.ok = picture.outcome == PictureRead::Outcome::Read;
        result.tooLarge = picture.outcome == PictureRead::Outcome::TooLarge;
        result.source = picture.source;
        result.images.append({bound, picture.image});
        sizes.append(picture.image.size());
    }
    if (!result.ok)
        result.images.clear();
    return result;
}

qint64 PictureDecoding::readingBytes(QIODevice *device, const QSize &bound)
{
    return device && device->isReadable() ? readingBytesOf(device, declaredSize(device), bound) : 0;
}

qint64 PictureDecoding::readingBytesOf(QIODevice *device, const QSize &size, const QSize &bound)
{
    if (!size.isValid())
        return 0;
    const QSize fitted = ImageDownloader::fittedSize(size, bound);
    const qint64 png = pngOffset(device);
    if (png >= 0)
        return PngRowReader::readingBytes(pngHeaderAt(device, png), fitted);
    const JpegFrame jpeg = jpegFrame(device);
    if (jpeg.valid) {
        const qint64 decoded = pixelsOf(jpegDecodedSize(size, fitted)) * 4;
        return qMax(decoded, jpeg.wholeStore ? jpegStoreBytes(jpeg) : 0);
    }
    const qint64 start = device->pos();
    const QImage::Format format = QImageReader(device).imageFormat();
    device->seek(start);
    return pixelsOf(size) * qMax(4, QImage::toPixelFormat(format).bitsPerPixel() / 8);
}

PictureRead PictureDecoding::read(QIODevice *device, const QSize &bound, qint64 maxBytes, bool upright)
{
    PictureRead result;
    if (!device || !device->isReadable())
        return result;
    const qint64 start = device->pos();
    // The size the header claims is checked before anything is allocated for it: a few bytes
    // can claim a picture of gigabytes.
    const QSize claimed = declaredSize(device);
    QSize fitted;
    if (claimed.isValid()) {
        if (claimed.isEmpty())
            return result;
        result.source = claimed;
        if (pixelsOf(claimed) > MaxSourcePixels || readingBytesOf(device, claimed, bound) > maxBytes) {
            result.outcome = PictureRead::Outcome::TooLarge;
            return result;
        }
        fitted = ImageDownloader::fittedSize(claimed, bound);
    }
    // A JPEG of more scans than any encoder writes is damaged: its decoder is not set to pass
    // over the picture for each.
    const int scans = jpegScans(device, MaxJpegScans);
    if (scans > MaxJpegScans || DecodeCancel::requested())
        return result;
    StoppableDevice input(device, scans >= 0 ? kJpegChunkBytes : std::numeric_limits<qint64>::max());
    QImage image;
    bool turned = false;
    const qint64 png = pngOffset(device);
    if (png >= 0) {
        if (claimed.isValid() && input.seek(start + png))
            image = PngRowReader::read(&input, fitted);
    } else {
        QImageReader reader(&input);
        reader.setDecideFormatFromContent(true);
        reader.setAutoTransform(upright);
        // Scaled as it is, a one-bit picture stays one bit deep in black and white and loses
        // its two colours: it is read whole...
        if (fitted.isValid() && fitted != claimed && !isOneBit(reader.imageFormat()))
            reader.setScaledSize(fitted);
        image = reader.read();
        turned = upright && (reader.transformation() & QImageIOHandler::TransformationRotate90);
    }
    device->seek(start);
    // A decode let go of part way may still have made a picture of what it had read.
    if (image.isNull() || DecodeCancel::requested())
        return result;
    // ... and is given full colour before it is shrunk (no larger than the size check allowed).
    if (isOneBit(image.format()))
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                              : QImage::Format_RGB32);
    // Formats that do not tell their size beforehand are shrunk once read; a picture turned
    // upright is bounded the way it was read.
    const QSize shown = ImageDownloader::fittedSize(image.size(), turned ? bound.transposed() : bound);
    if (shown != image.size())
        image = image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!claimed.isValid())
        result.source = image.size();
    result.image = image;
    result.outcome = PictureRead::Outcome::Read;
    return result;
}

bool PictureDecoding::isHeavy(QIODevice *device)
{
    if (!device || !device->isReadable())
        return false;
    const QSize size = declaredSize(device);
    if (!size.isValid() || size.isEmpty() || pixelsOf(size) > MaxSourcePixels)
        return false;
    const int scans = jpegScans(device, MaxJpegScans);
    return scans <= MaxJpegScans && pixelsOf(size) * (8 + qMax(0, scans)) / 8 > LightWork;
}

bool PictureDecoding::isHeavy(const QByteArray &bytes, const QString &readPath, qint64 maxBytes, PathRule rule)
{
    if (readPath.isEmpty()) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        return isHeavy(&buffer);
    }
    // Only a plain file is opened: what else a path leads to may never answer.
    const QFileInfo info(readPath);
    QFile file;
    return info.isFile() && info.size() <= maxBytes && openFile(file, readPath, rule) && isHeavy(&file);
}

std::optional<QByteArray> PictureDecoding::readFile(const QString &path, qint64 maxBytes, PathRule rule)
{
    QFile file;
    const bool opened = openFile(file, path, rule);
    // A file larger than a download can be is not one of ours; and what it says of its size is
    // not trusted either (a device says it is empty and never ends).
    if (!opened || file.size() > maxBytes)
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(file.size());
    char chunk[64 * 1024];
    for (;;) {
        if (DecodeCancel::requested())
            return std::nullopt;
        const qint64 read = file.read(chunk, qMin<qint64>(sizeof chunk, maxBytes + 1 - bytes.size()));
        if (read < 0)
            return std::nullopt;
        if (read == 0)
            return bytes;
        bytes.append(chunk, read);
        if (bytes.size() > maxBytes)
            return std::nullopt;
    }
}

QSize PictureDecoding::declaredSize(QIODevice *device)
{
    if (!device || !device->isReadable())
        return QSize();
    const qint64 start = device->pos();
    QSize size;
    const QByteArray head = device->peek(22);
    if (head.startsWith(PngSignature)) {
        // From the header alone (Qt's reader would read every chunk before the picture).
        size = PngRowReader::header(device).size;
    } else if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) {
        size = gifCanvas(device);
    } else if (isIconFile(head)) {
        size = iconSize(device, head);
    } else {
        QImageReader reader(device);
        size = reader.size();
    }
    device->seek(start);
    return size;
}

struct PictureDecoderPool::Lanes
{
    struct Job
    {
        DecodeCancel::Token token;
        std::function<Work()> look;
        std::function<void()> rest;
    };
    QMutex mutex;
    QWaitCondition idle;
    std::deque<Job> queued[2];
    QList<DecodeCancel::Token> running;
    int busy = 0; // jobs queued or under way
    QThreadPool threads[2];
};

PictureDecoderPool::PictureDecoderPool(const QString &name)
    : m_lanes(std::make_unique<Lanes>())
{
    m_lanes->threads[int(Lane::Light)].setMaxThreadCount(LightThreads);
    m_lanes->threads[int(Lane::Light)].setObjectName(name + QStringLiteral(" light"));
    m_lanes->threads[int(Lane::Heavy)].setMaxThreadCount(HeavyThreads);
    m_lanes->threads[int(Lane::Heavy)].setObjectName(name + QStringLiteral(" heavy"));
    if (livePools().isEmpty())
        qAddPostRoutine(&PictureDecoderPool::stopEverything);
    livePools().append(this);
}

PictureDecoderPool::~PictureDecoderPool()
{
    livePools().removeAll(this);
    dropAll();
    waitForDone();
}

void PictureDecoderPool::stopEverything()
{
    DecodeCancel::stopAll();
    const QList<PictureDecoderPool *> pools = livePools();
    for (PictureDecoderPool *pool : pools)
        pool->dropAll();
    for (PictureDecoderPool *pool : pools)
        pool->waitForDone();
}

void PictureDecoderPool::start(const DecodeCancel::Token &token, std::function<Work()> look)
{
    queue(Lane::Light, token ? token : DecodeCancel::newToken(), std::move(look), {});
}

void PictureDecoderPool::decode(const DecodeCancel::Token &token, const QByteArray &bytes, const QString &readPath,
                                const QList<QSize> &bounds, qint64 maxBytes, PictureDecoding::PathRule rule,
                                std::atomic<int> *decodes, std::function<void(const DecodedPicture &)> done)
{
    start(token, [=, done = std::move(done)]() -> Work {
        // A file is read once, here: its bytes are weighed, then decoded. One that cannot be
        // read is left to decode(), which says why.
        QByteArray read = bytes;
        QString path = readPath;
        if (!readPath.isEmpty()) {
            if (std::optional<QByteArray> file = PictureDecoding::readFile(readPath, maxBytes, rule)) {
                read = std::move(*file);
                path.clear();
            }
        }
        const bool heavy = path.isEmpty() && PictureDecoding::isHeavy(read, QString(), maxBytes, rule);
        return {[=] {
                    const DecodedPicture result = PictureDecoding::decode(read, path, bounds, maxBytes, decodes, rule);
                    if (!DecodeCancel::requested())
                        done(result);
                },
                heavy};
    });
}

void PictureDecoderPool::queue(Lane lane, const DecodeCancel::Token &token, std::function<Work()> look,
                               std::function<void()> rest)
{
    {
        QMutexLocker locker(&m_lanes->mutex);
        m_lanes->queued[int(lane)].push_back({token, std::move(look), std::move(rest)});
        ++m_lanes->busy;
    }
    // Each job queued starts one taker of the lane's next job; a job dropped meanwhile leaves
    // its taker nothing, or a later job.
    m_lanes->threads[int(lane)].start([this, lane] { runNext(lane); });
}

void PictureDecoderPool::runNext(Lane lane)
{
    Lanes::Job job;
    {
        QMutexLocker locker(&m_lanes->mutex);
        std::deque<Lanes::Job> &queued = m_lanes->queued[int(lane)];
        if (queued.empty())
            return;
        job = std::move(queued.front());
        queued.pop_front();
        m_lanes->running.append(job.token);
    }
    {
        const DecodeCancel::Scope scope(job.token);
        // A job let go of before it began does nothing.
        Work work;
        if (!DecodeCancel::requested())
            work = job.look ? job.look() : Work{std::move(job.rest)};
        if (work.rest && !DecodeCancel::requested()) {
            if (work.heavy && lane == Lane::Light)
                queue(Lane::Heavy, job.token, {}, std::move(work.rest));
            else
                work.rest();
        }
    }
    const DecodeCancel::Token token = std::move(job.token);
    job = {}; // what the job holds goes while its owner still waits for it
    QMutexLocker locker(&m_lanes->mutex);
    m_lanes->running.removeOne(token);
    if (--m_lanes->busy == 0)
        m_lanes->idle.wakeAll();
}

void PictureDecoderPool::cancel(const DecodeCancel::Token &token)
{
    if (!token)
        return;
    token->store(true);
    std::deque<Lanes::Job> dropped;
    QMutexLocker locker(&m_lanes->mutex);
    for (std::deque<Lanes::Job> &queued : m_lanes->queued) {
        for (auto it = queued.begin(); it != queued.end();) {
            if (it->token == token) {
                dropped.push_back(std::move(*it));
                it = queued.erase(it);
            } else {
                ++it;
            }
        }
    }
    m_lanes->busy -= int(dropped.size());
    if (m_lanes->busy == 0)
        m_lanes->idle.wakeAll();
}

void PictureDecoderPool::dropAll()
{
    std::deque<Lanes::Job> dropped;
    QMutexLocker locker(&m_lanes->mutex);
    for (std::deque<Lanes::Job> &queued : m_lanes->queued) {
        for (Lanes::Job &job : queued)
            dropped.push_back(std::move(job));
        queued.clear();
    }
    for (const Lanes::Job &job : dropped)
        job.token->store(true);
    for (const DecodeCancel::Token &token : std::as_const(m_lanes->running))
        token->store(true);
    m_lanes->busy -= int(dropped.size());
    if (m_lanes->busy == 0)
        m_lanes->idle.wakeAll();
    locker.unlock();
    for (QThreadPool &threads : m_lanes->threads)
        threads.clear();
}

void PictureDecoderPool::waitForDone()
{
    {
        QMutexLocker locker(&m_lanes->mutex);
        while (m_lanes->busy > 0)
            m_lanes->idle.wait(&m_lanes->mutex);
    }
    // The takers left over find nothing and end.
    for (QThreadPool &threads : m_lanes->threads)
        threads.waitForDone();
}
