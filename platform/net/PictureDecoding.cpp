#include "PictureDecoding.h"

#include "ChosenFile.h"
#include "DecodeCancel.h"
#include "ImageDownloader.h"
#include "JpegRowReader.h"
#include "OwnFile.h"
#include "StoppableInput.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace {
// No picture reader of the program makes a picture larger than the largest it takes, whatever
// the reading planned below missed: a header may lie about the size in ways that no check
// before decoding sees. Qt counts what its readers make, at the size each is decoded at, and
// JpegRowReader asks it the same. Set before any picture is read, for the whole process.
[[maybe_unused]] const bool kAllocationLimited = [] {
    QImageReader::setAllocationLimit(int(ImageDownloader::MaxDecodedBytes / (1024 * 1024)));
    return true;
}();

bool isOneBit(QImage::Format format)
{
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB;
}

qint64 pixelsOf(const QSize &size)
{
    return qint64(size.width()) * size.height();
}

// The work of a decode, as far as the header tells: the pixels it passes over (a JPEG's once
// more for every eight of its scans, counted up to its first when its markers were walked no
// further), or the bytes it reads through, whichever is more.
qint64 workOf(const PictureHeader &header)
{
    const qint64 pixels = pixelsOf(header.size);
    const int scans = header.format == PictureHeader::Format::Jpeg ? header.jpeg.scans : 0;
    return qMax(pixels * (8 + scans) / 8, header.bytes);
}

// Whether the header tells a picture that read() refuses before decoding it, whatever it is
// asked for.
bool refusedAtOnce(const PictureHeader &header)
{
    return header.refused() || !header.size.isValid() || header.size.isEmpty()
           || pixelsOf(header.size) > PictureDecoding::MaxSourcePixels;
}
}

bool PictureDecoding::open(QFile &file, const QString &path, PathRule rule)
{
    return rule == PathRule::OwnFile ? OwnFile::open(file, path, QIODevice::ReadOnly) : ChosenFile::open(file, path);
}

DecodedPicture PictureDecoding::decode(const QByteArray &bytes, const QString &readPath, const QList<QSize> &bounds,
                                       qint64 maxBytes, std::atomic<int> *decodes, PathRule rule)
{
    QByteArray read = bytes;
    bool tooLarge = false;
    if (!readPath.isEmpty()) {
        QFile file;
        const std::optional<QByteArray> held = open(file, readPath, rule) ? readFile(file, maxBytes) : std::nullopt;
        read = held.value_or(QByteArray());
        // Larger than a picture's file may be: too large, whatever it holds. The size is the
        // opened file's: the path may lead elsewhere by now.
        tooLarge = !held && file.isOpen() && file.size() > maxBytes;
    }
    if (read.isEmpty() || DecodeCancel::requested()) {
        DecodedPicture result;
        result.bytes = read;
        result.tooLarge = tooLarge;
        return result;
    }
    QBuffer buffer(&read);
    buffer.open(QIODevice::ReadOnly);
    const PictureHeader header = look(&buffer);
    buffer.close();
    return decode(read, header, bounds, decodes);
}

DecodedPicture PictureDecoding::decode(const QByteArray &bytes, const PictureHeader &header,
                                       const QList<QSize> &bounds, std::atomic<int> *decodes)
{
    DecodedPicture result;
    result.bytes = bytes;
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
        const PictureRead picture = read(&buffer, header, bound, ImageDownloader::MaxDecodedBytes);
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

PictureHeader PictureDecoding::look(QIODevice *device, bool whole)
{
    return PictureHeader::read(device, MaxJpegScans, whole);
}

qint64 PictureDecoding::readingBytes(const PictureHeader &header, const QSize &bound)
{
    const QSize size = header.size;
    if (!size.isValid())
        return 0;
    const QSize fitted = ImageDownloader::fittedSize(size, bound);
    if (header.pngOffset >= 0)
        return PngRowReader::readingBytes(header.png, fitted);
    if (header.format == PictureHeader::Format::Jpeg) {
        const qint64 decoded = pixelsOf(header.jpeg.decodedSize(fitted)) * 4;
        return qMax(decoded, header.jpeg.wholeStore() ? header.jpeg.storeBytes() : 0);
    }
    return pixelsOf(size) * qMax(4, QImage::toPixelFormat(header.otherFormat).bitsPerPixel() / 8);
}

PictureRead PictureDecoding::read(QIODevice *device, const QSize &bound, qint64 maxBytes, bool upright)
{
    if (!device || !device->isReadable())
        return PictureRead();
    return read(device, look(device), bound, maxBytes, upright);
}

PictureRead PictureDecoding::read(QIODevice *device, const PictureHeader &given, const QSize &bound, qint64 maxBytes,
                                  bool upright)
{
    PictureRead result;
    if (!device || !device->isReadable())
        return result;
    const PictureHeader header = given.whole() ? given : look(device);
    const qint64 start = device->pos();
    // The size the header claims is checked before anything is allocated for it: a few bytes
    // can claim a picture of gigabytes.
    const QSize claimed = header.size;
    QSize fitted;
    if (claimed.isValid()) {
        if (claimed.isEmpty())
            return result;
        result.source = claimed;
        if (pixelsOf(claimed) > MaxSourcePixels || readingBytes(header, bound) > maxBytes) {
            result.outcome = PictureRead::Outcome::TooLarge;
            return result;
        }
        fitted = ImageDownloader::fittedSize(claimed, bound);
    }
    // A JPEG whose markers its decoder would not follow to the end, or of more scans than any
    // encoder writes, is damaged: its decoder is not set to pass over the picture for each.
    if (header.refused() || DecodeCancel::requested())
        return result;
    QImage image;
    bool turned = false;
    if (header.pngOffset >= 0) {
        StoppableDevice input(device);
        if (claimed.isValid() && input.seek(start + header.pngOffset))
            image = PngRowReader::read(&input, fitted);
    } else if (header.format == PictureHeader::Format::Jpeg) {
        // Read a row at a time, so that a decode let go of stops between two rows, whether the
        // decoder is taking in its scans or making the picture of them.
        const JpegRowReader::Picture jpeg =
            JpegRowReader::read(device, fitted != claimed ? fitted : QSize(), upright);
        image = jpeg.image;
        turned = upright && (jpeg.orientation & QImageIOHandler::TransformationRotate90);
    } else {
        StoppableDevice input(device);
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

bool PictureDecoding::isHeavy(const PictureHeader &header)
{
    return !refusedAtOnce(header) && workOf(header) > LightWork;
}

bool PictureDecoding::isHeavy(QIODevice *device)
{
    if (!device || !device->isReadable())
        return false;
    // Its frame may say enough; its scans are counted only where they could tip the scale.
    const PictureHeader header = look(device, false);
    if (isHeavy(header) || header.whole())
        return isHeavy(header);
    return isHeavy(look(device));
}

bool PictureDecoding::isHeavy(const QByteArray &bytes, const QString &readPath, qint64 maxBytes, PathRule rule)
{
    if (readPath.isEmpty()) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        return isHeavy(&buffer);
    }
    QFile file;
    return open(file, readPath, rule) && file.size() <= maxBytes && isHeavy(&file);
}

std::optional<QByteArray> PictureDecoding::readFile(QFile &file, qint64 maxBytes)
{
    // A file larger than a download can be is not one of ours; and what it says of its size is
    // not trusted either (a device says it is empty and never ends).
    if (file.size() > maxBytes || !file.seek(0))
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
    return look(device, false).size;
}
