#include "PictureDecoding.h"

#include "ImageDownloader.h"

#include "OwnFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QThreadPool>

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
    const QByteArray magic = device->peek(6);
    if (magic == "GIF87a" || magic == "GIF89a") {
        size = gifCanvas(device);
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
