#pragma once

#include <QImage>
#include <QSize>

class QIODevice;

// Reads a PNG shrunk to a size, at 8 bits a channel whatever its own depth, a row at a time:
// each row is averaged into the picture being made and let go, so that reading takes the
// shrunk picture and a couple of rows, never the whole one (the picture library's reader would
// hold a 16-bit 8000 x 8000 picture whole, 512 MB). An interlaced picture comes in seven passes
// over the whole area and is gathered whole first, at 4 bytes a pixel.
class PngRowReader
{
public:
    // What the file's header says, read from the device's position without moving it.
    struct Header
    {
        QSize size;
        bool interlaced = false;
        bool valid = false;
    };
    static Header header(QIODevice *device);

    // The picture shrunk to fit `size` with its aspect kept (never enlarged; an invalid size:
    // its own), averaged over the pixels each of its pixels covers. RGB32 when the picture is
    // opaque, else ARGB32 (premultiplied when shrunk). Null when the bytes are no PNG or end
    // before its last row.
    static QImage read(QIODevice *device, const QSize &size);
};
