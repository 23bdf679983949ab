#include "PictureHeader.h"

#include <QIODevice>
#include <QImageReader>

#include <climits>

namespace {
const QByteArray PngSignature("\x89PNG\r\n\x1a\n", 8);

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

}

PictureHeader PictureHeader::read(QIODevice *device, int mostScans, bool wholeJpeg)
{
    PictureHeader header;
    if (!device || !device->isReadable())
        return header;
    const qint64 start = device->pos();
    header.bytes = qMax<qint64>(0, device->size() - start);
    const QByteArray head = device->peek(22);
    if (head.startsWith("\xFF\xD8")) {
        header.format = Format::Jpeg;
        header.jpeg = JpegMarkers::walk(device, mostScans, !wholeJpeg);
        header.size = header.jpeg.size;
    } else if (head.startsWith(PngSignature)) {
        // From the header alone (Qt's reader would read every chunk before the picture).
        header.format = Format::Png;
        header.pngOffset = 0;
        header.png = PngRowReader::header(device);
        header.size = header.png.size;
    } else if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) {
        header.format = Format::Gif;
        header.size = gifCanvas(device);
    } else if (isIconFile(head)) {
        header.format = Format::Icon;
        QSize size(quint8(head.at(6)) ? quint8(head.at(6)) : 256, quint8(head.at(7)) ? quint8(head.at(7)) : 256);
        // An icon file's first picture may be a PNG, which its reader makes at the PNG's own
        // size and which is read here as any PNG is, never by Qt's PNG reader behind its icon
        // reader (which unpacks and keeps every text chunk before the picture).
        const qint64 offset = iconPictureOffset(head);
        if (device->seek(start + offset) && device->peek(PngSignature.size()) == PngSignature) {
            header.pngOffset = offset;
            header.png = PngRowReader::header(device);
            size = header.png.valid ? header.png.size : QSize();
        }
        header.size = size;
    } else {
        header.format = Format::Other;
        QImageReader reader(device);
        header.size = reader.size();
        header.otherFormat = reader.imageFormat();
    }
    device->seek(start);
    return header;
}
