#include "PictureDecoding.h"

#include "ImageDownloader.h"

#include "OwnFile.h"
#include "PngRowReader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QThreadPool>

#include <climits>
#include <cmath>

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

QList<QThreadPool *> &livePools()
{
    static QList<QThreadPool *> pools;
    return pools;
}

void waitForLivePools()
{
    for (QThreadPool *pool : livePools())
        pool->waitForDone();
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
    QImage image;
    bool turned = false;
    const qint64 png = pngOffset(device);
    if (png >= 0) {
        if (claimed.isValid() && device->seek(start + png))
            image = PngRowReader::read(device, fitted);
    } else {
        QImageReader reader(device);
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
    if (image.isNull())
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

std::optional<QByteArray> PictureDecoding::readFile(const QString &path, qint64 maxBytes, PathRule rule)
{
    QFile file;
    bool opened = false;
    if (rule == PathRule::OwnFile) {
        opened = OwnFile::open(file, path, QIODevice::ReadOnly);
    } else {
        file.setFileName(path);
        opened = file.open(QIODevice::ReadOnly);
    }
    // A file larger than a download can be is not one of ours; and what it says of its size is
    // not trusted either (a device says it is empty and never ends).
    if (!opened || file.size() > maxBytes)
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(file.size());
    char chunk[64 * 1024];
    for (;;) {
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

PictureDecoderPool::PictureDecoderPool(const QString &name)
    : m_pool(std::make_unique<QThreadPool>())
{
    m_pool->setMaxThreadCount(2);
    m_pool->setObjectName(name);
    if (livePools().isEmpty())
        qAddPostRoutine(&waitForLivePools);
    livePools().append(m_pool.get());
}

PictureDecoderPool::~PictureDecoderPool()
{
    livePools().removeAll(m_pool.get());
    m_pool->waitForDone();
}

void PictureDecoderPool::start(std::function<void()> job)
{
    m_pool->start(std::move(job));
}

void PictureDecoderPool::waitForDone()
{
    m_pool->waitForDone();
}
