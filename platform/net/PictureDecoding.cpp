#include "PictureDecoding.h"

#include "ImageDownloader.h"

#include "OwnFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QThreadPool>

#include <climits>

namespace {
// No picture reader of the program makes a picture larger than the largest it takes: a header
// may lie about the size in ways that no check before decoding sees. Set before any picture is
// read, for the whole process.
[[maybe_unused]] const bool kAllocationLimited = [] {
    QImageReader::setAllocationLimit(int(ImageDownloader::MaxDecodedBytes / (1024 * 1024)));
    return true;
}();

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

// The size of an icon file's first picture, read from the device's position: its directory's,
// or the PNG's own when it is a PNG (which a reader makes at its own size while it reports the
// directory's).
QSize iconSize(QIODevice *device, const QByteArray &head)
{
    const qint64 start = device->pos();
    QSize size(quint8(head.at(6)) ? quint8(head.at(6)) : 256, quint8(head.at(7)) ? quint8(head.at(7)) : 256);
    const quint32 offset = littleEndian(head, 18) | (quint32(littleEndian(head, 20)) << 16);
    if (!device->seek(start + offset))
        return size;
    const QByteArray png = device->read(24);
    if (png.size() == 24 && png.startsWith("\x89PNG\r\n\x1a\n")) {
        const auto bigEndian = [&png](int at) {
            return (quint32(quint8(png.at(at))) << 24) | (quint32(quint8(png.at(at + 1))) << 16)
                   | (quint32(quint8(png.at(at + 2))) << 8) | quint32(quint8(png.at(at + 3)));
        };
        size = QSize(int(qMin<quint32>(bigEndian(16), INT_MAX)), int(qMin<quint32>(bigEndian(20), INT_MAX)));
    }
    return size;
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
    if (!readPath.isEmpty())
        result.bytes = readFile(readPath, maxBytes, rule).value_or(QByteArray());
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
        const QImage image = ImageDownloader::decode(result.bytes, bound, &result.source);
        if (decodes)
            ++*decodes;
        result.ok = !image.isNull();
        result.images.append({bound, image});
        sizes.append(image.size());
    }
    if (!result.ok)
        result.images.clear();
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
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) {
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
