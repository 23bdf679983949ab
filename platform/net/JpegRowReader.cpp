#include "JpegRowReader.h"

#include "DecodeCancel.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDataStream>
#include <QIODevice>
#include <QTransform>

#include <cmath>
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE
#include <cstring>
#include <memory>

extern "C" {
#include <jpeglib.h>
}

namespace {
// What is read from a device that is not a buffer at a time: enough for the decoder's quick
// path, which runs only while several kilobytes are at hand.
const qint64 kChunkBytes = 64 * 1024;

struct Errors : jpeg_error_mgr
{
    std::jmp_buf jump;
};

struct Source : jpeg_source_mgr
{
    QIODevice *device = nullptr;
    const QBuffer *memory = nullptr;
    bool memoryGiven = false;
    JOCTET *chunk = nullptr; // kChunkBytes, owned by the reading
    JOCTET end[2] = {0xFF, JPEG_EOI};
};

[[noreturn]] void stop(j_common_ptr info)
{
    std::longjmp(static_cast<Errors *>(info->err)->jump, 1);
}

extern "C" {
// libjpeg stops where it cannot go on; damaged data it passes over only warns, and what it says
// is of no use to the reader of a page.
static void failed(j_common_ptr info)
{
    stop(info);
}

static void said(j_common_ptr) {}

// Called before each row of blocks a scan takes in and each row handed out: a decode let go of
// stops there.
static void looked(j_common_ptr info)
{
    if (DecodeCancel::requested())
        stop(info);
}

static void started(j_decompress_ptr) {}

static boolean filled(j_decompress_ptr info)
{
    auto *source = static_cast<Source *>(info->src);
    if (DecodeCancel::requested())
        stop(reinterpret_cast<j_common_ptr>(info));
    qint64 got = 0;
    if (source->memory) {
        // A buffer's bytes are handed over at once, from where the device stands to its end.
        if (!source->memoryGiven) {
            source->memoryGiven = true;
            const qint64 at = source->memory->pos();
            got = source->memory->data().size() - at;
            source->next_input_byte = reinterpret_cast<const JOCTET *>(source->memory->data().constData() + at);
        }
    } else {
        got = source->device->read(reinterpret_cast<char *>(source->chunk), kChunkBytes);
        source->next_input_byte = source->chunk;
    }
    if (got <= 0) {
        // The bytes end here: an end marker is put in, as libjpeg advises, so that a picture cut
        // short is read as far as it goes.
        source->next_input_byte = source->end;
        got = 2;
    }
    source->bytes_in_buffer = size_t(got);
    return TRUE;
}

static void skipped(j_decompress_ptr info, long bytes)
{
    auto *source = static_cast<Source *>(info->src);
    if (bytes <= 0)
        return;
    while (bytes > long(source->bytes_in_buffer)) {
        bytes -= long(source->bytes_in_buffer);
        filled(info);
    }
    source->next_input_byte += bytes;
    source->bytes_in_buffer -= size_t(bytes);
}

static void ended(j_decompress_ptr) {}
}

QImage::Format formatOf(int components)
{
    switch (components) {
    case 1:
        return QImage::Format_Grayscale8;
    case 3:
    case 4:
        return QImage::Format_RGB32;
    default:
        return QImage::Format_Invalid;
    }
}

// What the markers kept along the way say of the picture, taken as soon as its header is read
// (libjpeg lets them go when the decode ends): its comments, its Exif block and its ICC profile.
struct Markers
{
    QList<QPair<QString, QString>> texts;
    QByteArray exif;
    QByteArray profile;
};

void gather(const jpeg_decompress_struct &info, Markers *markers)
{
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
        const auto *data = reinterpret_cast<const char *>(marker->data);
        if (marker->marker == JPEG_COM) {
            // "Key: value", or else a description.
            const QString text = QString::fromUtf8(data, qsizetype(marker->data_length));
            const qsizetype colon = text.indexOf(QLatin1String(": "));
            if (colon == -1 || text.indexOf(QLatin1Char(' ')) < colon)
                markers->texts.append({QStringLiteral("Description"), text});
            else
                markers->texts.append({text.left(colon), text.mid(colon + 2)});
        } else if (marker->marker == JPEG_APP0 + 1) {
            markers->exif.append(data, qsizetype(marker->data_length));
        } else if (marker->marker == JPEG_APP0 + 2 && marker->data_length > 128 + 4 + 14
                   && std::memcmp(data, "ICC_PROFILE", 12) == 0) {
            // Each piece after its name and its place among the pieces.
            markers->profile.append(data + 14, qsizetype(marker->data_length) - 14);
        }
    }
}

// The decode itself, between libjpeg's setjmp and any longjmp out of it: nothing here owns
// anything that would need to be let go of, since a jump back here skips every destructor on
// the way. The picture goes into `image`, made before the rows come, and its markers into
// `markers`.
bool decodeRows(jpeg_decompress_struct *info, Errors *errors, const QSize &wanted, QImage *image, Markers *markers)
{
    if (setjmp(errors->jump))
        return false;
    jpeg_save_markers(info, JPEG_COM, 0xFFFF);
    jpeg_save_markers(info, JPEG_APP0 + 1, 0xFFFF); // Exif
    jpeg_save_markers(info, JPEG_APP0 + 2, 0xFFFF); // ICC profile
    jpeg_read_header(info, TRUE);
    gather(*info, markers);
    // The decoder scales by eighths: the largest that keeps the picture at least the size asked.
    if (!wanted.isEmpty() && info->image_width && info->image_height) {
        const double factor = qMin(double(info->image_width) / wanted.width(),
                                   double(info->image_height) / wanted.height());
        info->scale_num = unsigned(qBound(1, int(std::ceil(8 / factor)), 8));
        info->scale_denom = 8;
    }
    jpeg_calc_output_dimensions(info);
    const QImage::Format format = formatOf(info->output_components);
    if (format == QImage::Format_Invalid
        || !QImageIOHandler::allocateImage(QSize(int(info->output_width), int(info->output_height)), format, image))
        return false;
    const int width = int(info->output_width);
    JSAMPARRAY row = nullptr;
    if (info->output_components != 1)
        row = (*info->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE,
                                         info->output_width * JDIMENSION(info->output_components), 1);
    jpeg_start_decompress(info);
    while (info->output_scanline < info->output_height) {
        const int y = int(info->output_scanline);
        if (!row) {
            JSAMPROW grey = image->scanLine(y);
            jpeg_read_scanlines(info, &grey, 1);
            continue;
        }
        jpeg_read_scanlines(info, row, 1);
        const JSAMPLE *in = row[0];
        auto *out = reinterpret_cast<QRgb *>(image->scanLine(y));
        if (info->output_components == 3) {
            for (int x = 0; x < width; ++x, in += 3)
                out[x] = qRgb(in[0], in[1], in[2]);
        } else {
            // CMYK as Adobe writes it, each ink inverted: the black weighs the other three.
            for (int x = 0; x < width; ++x, in += 4) {
                const int k = in[3];
                out[x] = qRgb(k * in[0] / 255, k * in[1] / 255, k * in[2] / 255);
            }
        }
    }
    jpeg_finish_decompress(info);
    return true;
}

// The orientation an Exif block's first directories hold, as Qt reads it: -1 when the block is
// damaged, 0 when it holds none.
int exifOrientation(const QByteArray &exif)
{
    QDataStream stream(exif);
    char prefix[6];
    if (stream.readRawData(prefix, sizeof prefix) != sizeof prefix || std::memcmp(prefix, "Exif\0\0", 6) != 0)
        return -1;
    const qint64 headerStart = 6;
    quint16 value = 0;
    stream >> value;
    if (value == 0x4949)
        stream.setByteOrder(QDataStream::LittleEndian);
    else if (value == 0x4d4d)
        stream.setByteOrder(QDataStream::BigEndian);
    else
        return -1;
    stream >> value;
    if (value != 0x2a)
        return -1;
    quint32 offset = 0;
    stream >> offset;
    // At most ten directories, each further on than the one before.
    for (int directory = 0; directory < 10; ++directory) {
        const qint64 skip = qint64(offset) - (stream.device()->pos() - headerStart);
        if (skip < 0 || qint64(offset) + headerStart >= exif.size())
            return -1;
        if (skip != 0 && !stream.device()->seek(qint64(offset) + headerStart))
            return -1;
        quint16 entries = 0;
        stream >> entries;
        for (; entries > 0 && stream.status() == QDataStream::Ok; --entries) {
            quint16 tag = 0;
            quint16 type = 0;
            quint32 count = 0;
            quint16 held = 0;
            quint16 padding = 0;
            stream >> tag >> type >> count >> held >> padding;
            if (tag == 0x0112) {
                // One unsigned short of 1 to 8; the first such tag counts.
                if (count != 1 || type != 3 || held < 1 || held > 8)
                    return -1;
                return held;
            }
        }
        stream >> offset;
        if (stream.status() != QDataStream::Ok)
            return -1;
        if (offset == 0)
            return 0;
    }
    return -1;
}

QImageIOHandler::Transformations orientationOf(int exif)
{
    switch (exif) {
    case 2:
        return QImageIOHandler::TransformationMirror;
    case 3:
        return QImageIOHandler::TransformationRotate180;
    case 4:
        return QImageIOHandler::TransformationFlip;
    case 5:
        return QImageIOHandler::TransformationFlipAndRotate90;
    case 6:
        return QImageIOHandler::TransformationRotate90;
    case 7:
        return QImageIOHandler::TransformationMirrorAndRotate90;
    case 8:
        return QImageIOHandler::TransformationRotate270;
    default:
        return QImageIOHandler::TransformationNone;
    }
}

// The image turned as an orientation asks, as Qt's reader turns it.
QImage transformed(const QImage &image, QImageIOHandler::Transformations orientation)
{
    if (orientation == QImageIOHandler::TransformationNone)
        return image;
    if (orientation == QImageIOHandler::TransformationRotate270)
        return image.transformed(QTransform().rotate(270));
    const QImage mirrored = image.mirrored(orientation & QImageIOHandler::TransformationMirror,
                                           orientation & QImageIOHandler::TransformationFlip);
    return orientation & QImageIOHandler::TransformationRotate90 ? mirrored.transformed(QTransform().rotate(90))
                                                                 : mirrored;
}
}

JpegRowReader::Picture JpegRowReader::read(QIODevice *device, const QSize &size, bool upright)
{
    Picture picture;
    if (!device || !device->isReadable())
        return picture;
    // Everything the decode holds lives here, outside the jumps.
    Errors errors;
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&errors);
    errors.error_exit = failed;
    errors.output_message = said;
    jpeg_progress_mgr progress{};
    progress.progress_monitor = looked;
    Source source;
    source.init_source = started;
    source.fill_input_buffer = filled;
    source.skip_input_data = skipped;
    source.resync_to_restart = jpeg_resync_to_restart;
    source.term_source = ended;
    source.bytes_in_buffer = 0;
    source.next_input_byte = nullptr;
    source.device = device;
    source.memory = qobject_cast<const QBuffer *>(device);
    std::unique_ptr<JOCTET[]> chunk;
    if (!source.memory) {
        chunk = std::make_unique<JOCTET[]>(size_t(kChunkBytes));
        source.chunk = chunk.get();
    }
    jpeg_create_decompress(&info);
    info.src = &source;
    info.progress = &progress;

    QImage image;
    Markers markers;
    // Let go of once its rows are in, it is not scaled either.
    const bool read = decodeRows(&info, &errors, size, &image, &markers) && !DecodeCancel::requested();
    if (read) {
        if (info.density_unit == 1) {
            image.setDotsPerMeterX(int(100. * info.X_density / 2.54));
            image.setDotsPerMeterY(int(100. * info.Y_density / 2.54));
        } else if (info.density_unit == 2) {
            image.setDotsPerMeterX(int(100. * info.X_density));
            image.setDotsPerMeterY(int(100. * info.Y_density));
        }
        if (size.isValid() && size != image.size())
            image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        for (const auto &[key, value] : std::as_const(markers.texts))
            image.setText(key, value);
        if (!markers.profile.isEmpty())
            image.setColorSpace(QColorSpace::fromIccProfile(markers.profile));
        if (!markers.exif.isEmpty())
            picture.orientation = orientationOf(exifOrientation(markers.exif));
    }
    jpeg_destroy_decompress(&info);
    if (!read || image.isNull())
        return picture;
    picture.image = upright ? transformed(image, picture.orientation) : image;
    return picture;
}
