#pragma once

#include "PictureHeader.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QFile;
class QIODevice;

// What a worker made of a picture's bytes for the sizes asked.
struct DecodedPicture
{
    QByteArray bytes;
    QSize source;                       // the picture's own size
    QList<QPair<QSize, QImage>> images; // by the bound each was decoded for
    bool ok = false;
    bool tooLarge = false; // a picture, refused for what reading it would take
};

// One picture read, or why not.
struct PictureRead
{
    enum class Outcome { Read, NotAPicture, TooLarge };
    QImage image;
    QSize source; // the size its bytes declare (what was read when they declare none)
    Outcome outcome = Outcome::NotAPicture;
};

// The decoding the picture caches share, run on their workers.
class PictureDecoding
{
public:
    // What a path may be read as: any file it leads to (a picture the reader chose), or only a
    // plain file of ours that is no link (a picture we stored: what stands in its place is
    // neither followed nor waited for).
    enum class PathRule { AnyFile, OwnFile };

    // The bytes (or, with a path, the file's, when it is no larger than `maxBytes`) decoded for
    // each bound, once for each size the bounds fit the picture to, as read() reads them within
    // ImageDownloader::MaxDecodedBytes. Not ok, and no images, when the bytes are missing, the
    // file is refused or larger (tooLarge), or they are no picture or too large a one (tooLarge).
    // `decodes` counts the real decodes.
    static DecodedPicture decode(const QByteArray &bytes, const QString &readPath, const QList<QSize> &bounds,
                                 qint64 maxBytes, std::atomic<int> *decodes = nullptr,
                                 PathRule rule = PathRule::AnyFile);
    // The same of bytes whose header has been read whole already (look()): nothing is walked
    // again.
    static DecodedPicture decode(const QByteArray &bytes, const PictureHeader &header, const QList<QSize> &bounds,
                                 std::atomic<int> *decodes = nullptr);

    // Opens the file at the path for reading, as the rule allows (ChosenFile, OwnFile): only a
    // plain file, and never waiting on what stands at the path.
    static bool open(QFile &file, const QString &path, PathRule rule);

    // At most `maxBytes` of a file opened by open(), read from its start; nothing when it cannot
    // be read or holds more.
    static std::optional<QByteArray> readFile(QFile &file, qint64 maxBytes);

    // What the device's bytes declare, read from its position without moving it, with a JPEG's
    // scans counted up to MaxJpegScans and one more (only up to its first scan without `whole`).
    static PictureHeader look(QIODevice *device, bool whole = true);

    // Reads the device's picture no larger than `bound` (aspect kept, never enlarged; an invalid
    // bound: its own size), upright by its orientation tag if asked. A JPEG is decoded straight
    // at a fraction of its size and a PNG (an icon's too) a row at a time, each row averaged
    // into the smaller picture (at 8 bits a channel whatever the file's depth, none of its text
    // unpacked); the other formats are decoded whole and then shrunk. Refused as too large, before anything is decoded, when the bytes
    // declare more than MaxSourcePixels or a read that would make a block of memory larger than
    // `maxBytes` (see readingBytes); not a picture when they do not decode, when they are a JPEG
    // whose markers its decoder would not follow to the end (JpegMarkers) or of more than
    // MaxJpegScans scans, or when the decode is let go of part way (DecodeCancel).
    static PictureRead read(QIODevice *device, const QSize &bound, qint64 maxBytes, bool upright = false);
    // The same with the device's header read already (look(), whole).
    static PictureRead read(QIODevice *device, const PictureHeader &header, const QSize &bound, qint64 maxBytes,
                            bool upright = false);

    // A progressive JPEG may hold any number of scans, each a pass of its decoder over the whole
    // picture: one of 20,000 scans of a few bytes each takes minutes. Cameras and encoders write
    // about ten (libjpeg's own progression: 10), and even a scan for every coefficient of every
    // component makes under 200; past 500, the limit libjpeg-turbo sets where it reads pictures
    // it does not trust (TurboJPEG's scan limit in its own fuzzing), a JPEG is refused as
    // damaged. The scans are counted in its bytes before it is decoded.
    static constexpr int MaxJpegScans = 500;

    // Whether decoding the device's picture is heavy work, as far as its bytes tell without
    // decoding it (read from the device's position without moving it): more than LightWork
    // pixels passed over, a JPEG's pixels counted once more for every eight of its scans, or
    // more than LightWork bytes to read through (a PNG's packed rows are all unpacked, whatever
    // its size says). A picture that would be refused at once is not.
    static bool isHeavy(QIODevice *device);
    // The same of a header. One read only up to a JPEG's first scan is weighed by its frame
    // and that scan: heavy then is heavy for sure, light is known only once its scans are.
    static bool isHeavy(const PictureHeader &header);
    // The same of the bytes, or of the file at the path as decode() would read it (looked
    // through, not kept); not heavy when the file would be refused.
    static bool isHeavy(const QByteArray &bytes, const QString &readPath, qint64 maxBytes, PathRule rule);
    // About a 2000 x 2000 picture read once: tens of milliseconds.
    static constexpr qint64 LightWork = 4LL * 1024 * 1024;

    // The largest block of memory that reading the device's picture for `bound` makes, as far
    // as its bytes declare it: the picture the decoder makes (a JPEG's at the fraction of its
    // size that its decoder scales by, a PNG's shrunk at 4 bytes a pixel or at its own size in
    // the form it is held in, unless interlaced, when it is gathered whole, counted at 4 bytes a
    // pixel; any other format's whole, at no less than 4 bytes a pixel, which shrinking it
    // takes), or a progressive JPEG's store of coefficients for the whole picture, its
    // decoder's own. 0 when the bytes declare no size.
    static qint64 readingBytes(const PictureHeader &header, const QSize &bound);

    // Pictures of more pixels are not read, however little they would take: reading even a row
    // at a time, rows of nothing packed tight (a PNG of a few megabytes can declare 60000 x
    // 60000) would hold a decoder for a long while. It is more than the largest camera takes.
    static constexpr qint64 MaxSourcePixels = 16384LL * 16384;

    // The size of the picture that decoding the device's first picture makes, as far as its
    // bytes declare it (PictureHeader::size), read from the device's position without moving
    // it. Invalid when the bytes declare none.
    static QSize declaredSize(QIODevice *device);
};
