#pragma once

#include "JpegMarkers.h"
#include "PngRowReader.h"

#include <QImage>
#include <QSize>

class QIODevice;

// What a picture's bytes declare before it is decoded, read from a device's position without
// moving it, by the same walks its decoder makes: a JPEG's markers (JpegMarkers), a PNG's header
// (its own, or an icon file's first picture's), a GIF's frames, an icon file's directory; for
// any other format, what Qt's reader says of it. Read once, it weighs the picture, bounds what
// reading it takes and is handed to the decode, which walks none of it again.
struct PictureHeader
{
    enum class Format { Unknown, Jpeg, Png, Gif, Icon, Other };
    Format format = Format::Unknown;
    // The size of the picture that decoding the first picture makes: what a picture reader
    // reports, except where the reader reports less than its decoder makes: a GIF's decoder
    // makes a picture of its logical screen (grown to any frame reaching past it) while the
    // reader reports the first frame's size, and an icon file's makes a PNG inside it at the
    // PNG's size while the reader reports the directory's. Invalid when the bytes declare none.
    QSize size;
    JpegMarkers::Walk jpeg;
    // Where the PNG that reading the picture reads begins, from the picture's start: 0 for a
    // PNG, its first picture's offset for an icon file whose first picture is a PNG; -1 else.
    qint64 pngOffset = -1;
    PngRowReader::Header png;
    // The form Qt's reader makes any other format's picture in.
    QImage::Format otherFormat = QImage::Format_Invalid;
    // The bytes from the picture's start to the end of the device.
    qint64 bytes = 0;

    // Reads the header from the device's position, which is kept. A JPEG's markers are walked
    // to its end, its scans counted up to `mostScans` and one more; with `wholeJpeg` false only
    // up to its first scan's header, which tells its size but not what its scans cost.
    static PictureHeader read(QIODevice *device, int mostScans, bool wholeJpeg = true);

    // Whether everything the decode needs to know was read: for a JPEG, all its markers.
    bool whole() const { return format != Format::Jpeg || jpeg.whole || !jpeg.read(); }
    // Whether its decoder would fail, or could go a way the walk cannot tell: a JPEG whose
    // markers the walk could not follow, or of more scans than were counted.
    bool refused() const { return format == Format::Jpeg && !jpeg.read(); }
};
