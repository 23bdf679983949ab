#pragma once

#include <QImage>
#include <QImageIOHandler>
#include <QSize>

class QIODevice;

// Reads a JPEG through libjpeg's own interface a row at a time, so that a decode let go of
// (DecodeCancel) stops between two rows of its output, or between two rows of blocks of a scan
// while its scans are taken in, rather than running its scans and making every row of a picture
// nobody waits for. It makes what Qt's JPEG reader makes of the same bytes, pixel for pixel:
// scaled by the largest eighth that keeps it at least the size asked and then smoothly to that
// size; grey as 8-bit grey, colour and CMYK (taken as Adobe writes it, inverted) as RGB32; its
// density, comments (as texts) and ICC profile (as its colour space) kept; a file that ends early
// read as if it ended there, damaged data passed over as libjpeg passes it, and anything libjpeg
// stops at making no picture.
class JpegRowReader
{
public:
    struct Picture
    {
        QImage image; // null: no picture
        // What its Exif orientation tag asks for to stand upright.
        QImageIOHandler::Transformations orientation = QImageIOHandler::TransformationNone;
    };

    // The JPEG from the device's position (its bytes taken at once from a buffer, a chunk at a
    // time from any other device), no larger than `size` with its aspect as `size` gives it (an
    // invalid size: its own); turned upright by its orientation tag when `upright`.
    static Picture read(QIODevice *device, const QSize &size, bool upright = false);
};
