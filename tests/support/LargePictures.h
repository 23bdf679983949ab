#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <functional>

// Pictures of a camera's or a scanner's size made in a moment and in little memory: each is of
// one colour, written straight into its file format, so that its bytes stay small whatever size
// it declares and nothing of that size is ever held while making it. Every decoder reads them
// whole; a decoder that reads one gets that colour everywhere.
namespace LargePictures {

// A colour JPEG as cameras write it (YCbCr, the chroma halved both ways). Progressive: one
// scan of the blocks' first coefficients, which a decoder can only take by storing the
// coefficients of the whole picture.
QByteArray jpeg(const QSize &size, const QColor &colour, bool progressive = false);

// A truecolour PNG of 8 or 16 bits a channel, with an alpha channel or without, interlaced
// (Adam7) or not.
QByteArray png(const QSize &size, const QColor &colour, int bitsPerChannel = 8, bool alpha = false,
               bool interlaced = false);

}

namespace LargePictures {

// A small PNG of any colour type and bit depth (numbered as the format numbers them), each
// sample `sample(x, y, channel)` packed as the depth says; with a palette (3 bytes a colour) and
// a transparency chunk (as the format lays it out for the type) when given; interlaced (Adam7)
// or not. Held whole while it is made: for pictures of a test's size.
QByteArray pngOf(const QSize &size, int colourType, int bitDepth, const std::function<int(int, int, int)> &sample,
                 const QByteArray &palette = QByteArray(), const QByteArray &transparency = QByteArray(),
                 bool interlaced = false);

// The PNG with `count` compressed text chunks (zTXt) before its picture's data, each unpacking
// to `textBytes` bytes of text while it takes a few kilobytes.
QByteArray withTextChunks(const QByteArray &png, int count, int textBytes);

// The progressive JPEG of jpeg() made of `scans` scans in all: after its first, scans of the
// luma's other coefficients, all zero, each one a pass of the decoder over every block of the
// picture for a few bytes. Refining scans cost a decoder far more per block than first ones.
QByteArray jpegOfScans(const QSize &size, const QColor &colour, int scans, bool refining = false);

// The sequential JPEG of jpeg()'s frame made of `scans` scans of its luma alone, each without
// data: a decoder keeps the whole picture's coefficients for it and passes over every block of
// the luma for each scan, for a few bytes; the picture comes out grey.
QByteArray jpegOfLumaScans(const QSize &size, const QColor &colour, int scans);

// The largest difference of a channel between two pictures, both premultiplied; 256 when their
// sizes differ.
int largestDifference(const QImage &a, const QImage &b);
}

namespace LargePictures {

// The picture's data of a PNG made above (its one IDAT chunk), unpacked: the rows, each after
// its filter byte.
QByteArray unpackedData(const QByteArray &png);

// How the packed stream of withData() ends: as it should; with its checksum wrong; or not at all
// (the bytes of what it packed are all out, but its last block and its checksum never come).
enum class StreamEnd { Whole, WrongChecksum, Missing };

// The PNG made above with its picture's data replaced by `raw` packed, followed in the same
// stream by `zeros` zero bytes, packed a megabyte at a time so that they are never held: a
// gigabyte of them takes about a megabyte of file.
QByteArray withData(const QByteArray &png, const QByteArray &raw, qint64 zeros = 0,
                    StreamEnd end = StreamEnd::Whole);
}
