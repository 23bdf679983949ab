#pragma once

#include <QImage>
#include <QSize>

class QIODevice;

// Reads a PNG at 8 bits a channel whatever its own depth, a row at a time. At its own size the
// rows go straight into the picture in the form Qt holds that kind in (a palette picture, or a
// grey one with a transparent shade, as 8-bit indexes into its colours; a grey one as 8-bit
// grey; else 32-bit, with alpha only when the picture has some). Shrunk, each row is averaged
// into the smaller picture by the share of each of its pixels that every pixel of it covers, and
// let go, so that reading takes the shrunk picture and a couple of rows, never the whole one (a
// 16-bit 8000 x 8000 picture is 512 MB whole). An interlaced picture comes in seven passes over
// the whole area and is gathered whole first, at its own size, before it is shrunk. Only the
// chunks that make the picture are read; the others (text above all, which can unpack from a
// few kilobytes to megabytes) are skipped unread. The picture is done with its last row: what
// its packed data carries past it is read no further than a few kilobytes, enough for the
// data's end and checksum, which are checked when they come within them.
class PngRowReader
{
public:
    // What the file's header says, read from the device's position without moving it.
    struct Header
    {
        QSize size;
        int bitDepth = 0;
        int colourType = -1;
        bool interlaced = false;
        bool valid = false;
    };
    static Header header(QIODevice *device);

    // The largest block of memory that reading the picture for `target` (no larger than its own
    // size) makes: the picture at its own size, in its own form, when it is read at that size or
    // is interlaced; the shrunk picture, at 4 bytes a pixel, when it is shrunk.
    static qint64 readingBytes(const Header &header, const QSize &target);

    // The picture shrunk to fit `size` with its aspect kept (never enlarged; an invalid size:
    // its own). Shrunk, a grey picture stays 8-bit grey, a palette picture whose averaged
    // colours number no more than 256 is held as indexes into them, and any other is RGB32 when
    // opaque, else premultiplied ARGB32. Null when the bytes are no PNG, end before its last
    // row, or the decode is let go of part way (DecodeCancel).
    static QImage read(QIODevice *device, const QSize &size);
};
