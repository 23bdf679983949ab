#include "PngRowReader.h"

#include "BoxShrinker.h"
#include "DecodeCancel.h"

#include <QHash>
#include <QIODevice>
#include <QList>
#include <QSysInfo>

#include <png.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace {
quint32 bigEndian(const QByteArray &bytes, int at)
{
    return (quint32(quint8(bytes.at(at))) << 24) | (quint32(quint8(bytes.at(at + 1))) << 16)
           | (quint32(quint8(bytes.at(at + 2))) << 8) | quint32(quint8(bytes.at(at + 3)));
}

constexpr bool LittleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;

// What libpng may still read once the last row is in: the rest of the packed stream (its last
// block's end and its checksum) and the chunk's checksum, the next chunk's head, and the next
// buffered read of the data, which asks for up to 8 KB at once. A stream that runs on past its
// rows would otherwise be unpacked to its end however long it is (gigabytes from a few
// megabytes), only to be warned of and dropped.
constexpr qint64 PastRowsBytes = PNG_IDAT_READ_SIZE + 64;

// Where libpng reads from, and how far it has read past the picture's last row.
struct Source
{
    QIODevice *device = nullptr;
    quint32 height = 0; // once the header is read
    qint64 pastRows = 0;
    bool stoppedPastRows = false;
};

// libpng leaves a failing call by a long jump back to its set-up point. The functions that set
// one up below hold nothing that needs destroying, and everything of C++ they reach (the rows,
// the picture) was made by their caller before they were called, so the jump skips no
// destructor; what libpng reads through is a plain function that ends or jumps.
void readBytes(png_structp png, png_bytep out, size_t length)
{
    auto *source = static_cast<Source *>(png_get_io_ptr(png));
    // Past the last row once the last pass is over, or the row count reached the height.
    if (source->height > 0
        && (png_get_current_pass_number(png) > 6 || png_get_current_row_number(png) >= source->height)) {
        source->pastRows += qint64(length);
        if (source->pastRows > PastRowsBytes) {
            source->stoppedPastRows = true;
            png_error(png, "data runs on past the last row");
        }
    }
    if (source->device->read(reinterpret_cast<char *>(out), qint64(length)) != qint64(length))
        png_error(png, "the picture ends early");
}

// Whether libpng stopped for no fault but reading too far past the last row: the rows are all in.
bool rowsAllRead(png_structp png)
{
    return static_cast<const Source *>(png_get_io_ptr(png))->stoppedPastRows;
}

void failed(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void warned(png_structp, png_const_charp) {}

// How libpng hands over the rows, each kind in the form Qt holds it in: a byte a pixel, an
// index into the colours (a palette, or the shades of a grey picture with a transparent one) or
// a grey level; or a 32-bit pixel as QRgb lays it out in memory, opaque or with alpha (not
// premultiplied). An opaque colour picture that is to be shrunk comes as the file has it, three
// bytes a pixel (red, green, blue), sparing libpng its passes over every row to make it 32-bit.
enum class Rows { Indexed, Grey, Rgb, Argb, Rgb24 };

int bytesPerPixel(Rows rows)
{
    switch (rows) {
    case Rows::Indexed:
    case Rows::Grey:
        return 1;
    case Rows::Rgb24:
        return 3;
    case Rows::Rgb:
    case Rows::Argb:
        break;
    }
    return 4;
}

// The form of the picture at its own size, or of one gathered whole to be shrunk.
QImage::Format ownFormat(Rows rows)
{
    switch (rows) {
    case Rows::Indexed:
        return QImage::Format_Indexed8;
    case Rows::Grey:
        return QImage::Format_Grayscale8;
    case Rows::Rgb:
        return QImage::Format_RGB32;
    case Rows::Rgb24:
        return QImage::Format_RGB888;
    case Rows::Argb:
        break;
    }
    return QImage::Format_ARGB32;
}

struct Layout
{
    Rows rows = Rows::Argb;
    // Indexed: all 256, those the file does not give opaque black (as libpng expands them), so
    // that no index read can fall outside.
    QList<QRgb> colours;
    int width = 0;
    int height = 0;
    bool interlaced = false;

    bool hasAlpha() const
    {
        if (rows == Rows::Indexed)
            return std::any_of(colours.cbegin(), colours.cend(), [](QRgb c) { return qAlpha(c) != 255; });
        return rows == Rows::Argb;
    }
};

// The colours of the indexes: the palette with its transparency, or the shades of grey a depth
// holds with the one the file makes transparent.
QList<QRgb> colourTable(png_structp png, png_infop info, int type, int depth)
{
    QList<QRgb> colours(256, qRgb(0, 0, 0));
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    png_color_16p transparent = nullptr;
    const bool hasTransparency = png_get_tRNS(png, info, &alphas, &alphaCount, &transparent) != 0;
    if (type == PNG_COLOR_TYPE_PALETTE) {
        png_colorp palette = nullptr;
        int count = 0;
        if (!png_get_PLTE(png, info, &palette, &count) || count <= 0)
            return QList<QRgb>();
        for (int i = 0; i < qMin(count, 256); ++i) {
            const int alpha = hasTransparency && alphas && i < alphaCount ? alphas[i] : 255;
            colours[i] = qRgba(palette[i].red, palette[i].green, palette[i].blue, alpha);
        }
        return colours;
    }
    const int shades = 1 << depth;
    for (int i = 0; i < shades; ++i) {
        const int level = i * 255 / (shades - 1);
        colours[i] = qRgb(level, level, level);
    }
    if (hasTransparency && transparent && transparent->gray < shades)
        colours[transparent->gray] = qRgba(0, 0, 0, 0);
    return colours;
}

// Reads the header and the chunks before the picture's data; false when they do not read.
bool readHead(png_structp png, png_infop info, Layout *layout)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    layout->width = int(png_get_image_width(png, info));
    layout->height = int(png_get_image_height(png, info));
    layout->interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    return true;
}

// Asks libpng for rows of the layout's kind at 8 bits, for a picture to be shrunk or not. An
// interlaced picture's passes come as they are, each row of a pass with its own pixels only.
bool askForRows(png_structp png, png_infop info, bool shrinking, Layout *layout)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    const int type = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // 16-bit samples to 8: rounded at the picture's own size; shrunk, the low byte dropped, which
    // costs a little less and whose half a level down on average the averaging smooths over.
    const auto to8Bits = [&] {
        if (shrinking)
            png_set_strip_16(png);
        else
            png_set_scale_16(png);
    };
    if (type == PNG_COLOR_TYPE_PALETTE || (type == PNG_COLOR_TYPE_GRAY && depth <= 8 && transparency)) {
        layout->rows = Rows::Indexed;
        if (depth < 8)
            png_set_packing(png);
        layout->colours = colourTable(png, info, type, depth);
        if (layout->colours.isEmpty())
            return false;
    } else if (type == PNG_COLOR_TYPE_GRAY && !transparency) {
        layout->rows = Rows::Grey;
        png_set_expand_gray_1_2_4_to_8(png);
        to8Bits();
    } else if (type == PNG_COLOR_TYPE_RGB && !transparency && shrinking) {
        layout->rows = Rows::Rgb24;
        to8Bits();
    } else {
        // Colour, grey with alpha, or 16-bit grey with a transparent shade (which no 8-bit
        // index can name once scaled).
        const bool alpha = (type & PNG_COLOR_MASK_ALPHA) || transparency;
        layout->rows = alpha ? Rows::Argb : Rows::Rgb;
        png_set_expand(png);
        to8Bits();
        if (!(type & PNG_COLOR_MASK_COLOR))
            png_set_gray_to_rgb(png);
        if (LittleEndian) {
            png_set_bgr(png);
            if (!alpha)
                png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        } else if (alpha) {
            png_set_swap_alpha(png);
        } else {
            png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
        }
    }
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == size_t(png_get_image_width(png, info)) * bytesPerPixel(layout->rows);
}

// The form the shrunk picture is made in: grey as grey, the others at 32 bits.
QImage::Format shrunkFormat(const Layout &layout)
{
    if (layout.rows == Rows::Grey)
        return QImage::Format_Grayscale8;
    return layout.hasAlpha() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

// Turns a row as libpng hands it over into what the shrinker takes: grey, 24-bit and 32-bit
// pixels as they are, indexes into their colours (premultiplied).
class RowPixels
{
public:
    RowPixels(const Layout &layout, int width)
        : m_indexed(layout.rows == Rows::Indexed)
        , m_out(m_indexed ? size_t(width) : 0)
    {
        if (m_indexed)
            for (int i = 0; i < 256; ++i)
                m_colours[i] = qPremultiply(layout.colours.at(i));
    }

    const uchar *operator()(const uchar *row, int width)
    {
        if (!m_indexed)
            return row;
        for (int x = 0; x < width; ++x)
            m_out[size_t(x)] = m_colours[row[x]];
        return reinterpret_cast<const uchar *>(m_out.data());
    }

private:
    bool m_indexed;
    QRgb m_colours[256] = {};
    std::vector<QRgb> m_out;
};

// A shrunk palette picture as 8-bit indexes, as Qt's smooth scaling gave it back, when its
// averaged colours still number no more than 256; else as it is (where Qt dithered it to a cube
// of 216 colours, errors of up to 51 levels a channel, it stays exact at 32 bits).
QImage indexedIfFew(const QImage &image)
{
    QHash<QRgb, uchar> indexes;
    QList<QRgb> colours;
    QImage indexed(image.size(), QImage::Format_Indexed8);
    if (indexed.isNull())
        return image;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        uchar *out = indexed.scanLine(y);
        QRgb last = ~line[0];
        uchar lastIndex = 0;
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] != last) {
                last = line[x];
                const auto it = indexes.constFind(last);
                if (it != indexes.constEnd()) {
                    lastIndex = *it;
                } else {
                    if (colours.size() == 256)
                        return image;
                    lastIndex = uchar(colours.size());
                    indexes.insert(last, lastIndex);
                    colours.append(image.format() == QImage::Format_RGB32 ? last : qUnpremultiply(last));
                }
            }
            out[x] = lastIndex;
        }
    }
    indexed.setColorTable(colours);
    return indexed;
}

// Reads the next row of a picture that is not interlaced, or of an interlaced one's pass; false
// when it does not read.
bool readRow(png_structp png, png_bytep row)
{
    if (setjmp(png_jmpbuf(png)))
        return rowsAllRead(png);
    png_read_row(png, row, nullptr);
    return true;
}

// Reads the whole picture, not interlaced, into its scan lines.
bool readWhole(png_structp png, uchar *bits, qsizetype bytesPerLine, int height)
{
    if (setjmp(png_jmpbuf(png)))
        return rowsAllRead(png);
    for (int y = 0; y < height; ++y) {
        if (DecodeCancel::requested())
            return false;
        png_read_row(png, bits + y * bytesPerLine, nullptr);
    }
    return true;
}

// Puts a pass's row of `count` pixels in its line, from pixel `first`, every `step` pixels.
template <int Bytes>
void place(const uchar *row, int count, uchar *line, int first, int step)
{
    uchar *out = line + size_t(first) * Bytes;
    if (step == 1) {
        std::memcpy(out, row, size_t(count) * Bytes);
        return;
    }
    for (int i = 0; i < count; ++i, row += Bytes, out += size_t(step) * Bytes)
        std::memcpy(out, row, Bytes);
}

// Reads an interlaced picture whole into its scan lines: seven passes, each a smaller picture
// of every so many pixels across and down, each pixel put in its place once. libpng's own
// handling would widen every row of a pass to the whole width first and then pick its pixels
// out. The passes and rows come in libpng's order (it skips those with no pixel of a small
// picture), each row placed where libpng says it belongs. `row` holds a whole row, which libpng
// fills past a pass's pixels.
bool readPasses(png_structp png, const Layout &layout, uchar *bits, qsizetype bytesPerLine, png_bytep row)
{
    const int bytes = bytesPerPixel(layout.rows);
    while (png_get_current_pass_number(png) < 7) {
        const int pass = png_get_current_pass_number(png);
        const png_uint_32 y = PNG_ROW_FROM_PASS_ROW(png_get_current_row_number(png), pass);
        if (DecodeCancel::requested() || y >= png_uint_32(layout.height) || !readRow(png, row))
            return false;
        uchar *line = bits + qsizetype(y) * bytesPerLine;
        const int count = int(PNG_PASS_COLS(png_uint_32(layout.width), pass));
        const int first = PNG_PASS_START_COL(pass);
        const int step = PNG_PASS_COL_OFFSET(pass);
        if (bytes == 1)
            place<1>(row, count, line, first, step);
        else if (bytes == 3)
            place<3>(row, count, line, first, step);
        else
            place<4>(row, count, line, first, step);
    }
    return true;
}

// The picture shrunk to `target` from its rows, each row(y) asked for in order (null when it
// does not read); null when one does not, or the decode is let go of.
QImage shrunk(const Layout &layout, const QSize &target, const std::function<uchar *(int y)> &row)
{
    const QSize source(layout.width, layout.height);
    const int channels = layout.rows == Rows::Grey ? 1 : layout.rows == Rows::Rgb24 ? 3 : 4;
    BoxShrinker shrinker(source, target, channels, layout.rows == Rows::Argb, shrunkFormat(layout));
    if (!shrinker.ready())
        return QImage();
    RowPixels pixels(layout, source.width());
    for (int y = 0; y < source.height(); ++y) {
        if (DecodeCancel::requested())
            return QImage();
        uchar *read = row(y);
        if (!read)
            return QImage();
        shrinker.take(pixels(read, source.width()));
    }
    const QImage image = shrinker.finish();
    return layout.rows == Rows::Indexed && !image.isNull() ? indexedIfFew(image) : image;
}

// More than a palette, its transparency or any chunk a picture needs takes.
constexpr png_alloc_size_t MaxChunkBytes = 256 * 1024;

struct PngReading
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngReading()
    {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failed, warned);
        if (!png)
            return;
        info = png_create_info_struct(png);
        // Every chunk but the header, the palette, the transparency, the data and the end is
        // skipped unread, none unpacked or kept: text chunks above all, each of which libpng would
        // otherwise unpack (up to 8 MB from a few kilobytes) and keep (up to a thousand).
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
        // Should any still be read, none unpacked past a small size (a chunk longer is skipped
        // with a warning), and only a few kept.
        png_set_chunk_malloc_max(png, MaxChunkBytes);
        png_set_chunk_cache_max(png, 8);
        // What Qt's reader allows too: some writers' streams refer further back than they say.
        png_set_option(png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
    }
    ~PngReading() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};
}

PngRowReader::Header PngRowReader::header(QIODevice *device)
{
    Header header;
    const QByteArray head = device ? device->peek(29) : QByteArray();
    if (head.size() < 29 || !head.startsWith("\x89PNG\r\n\x1a\n") || head.mid(12, 4) != "IHDR")
        return header;
    const quint32 width = bigEndian(head, 16);
    const quint32 height = bigEndian(head, 20);
    if (width == 0 || height == 0 || width > quint32(INT_MAX) || height > quint32(INT_MAX))
        return header;
    header.size = QSize(int(width), int(height));
    header.bitDepth = quint8(head.at(24));
    header.colourType = quint8(head.at(25));
    header.interlaced = head.at(28) != 0;
    header.valid = true;
    return header;
}

qint64 PngRowReader::readingBytes(const Header &header, const QSize &target)
{
    if (!header.valid)
        return 0;
    const qint64 pixels = qint64(header.size.width()) * header.size.height();
    // An interlaced picture is gathered whole, counted at 4 bytes a pixel whatever its kind.
    if (header.interlaced)
        return pixels * 4;
    if (target != header.size)
        return qint64(target.width()) * target.height() * 4;
    // A byte a pixel for a palette or grey; a 16-bit grey picture may name a transparent shade
    // that only alpha can hold.
    const bool byteEach = header.colourType == PNG_COLOR_TYPE_PALETTE
                          || (header.colourType == PNG_COLOR_TYPE_GRAY && header.bitDepth <= 8);
    return pixels * (byteEach ? 1 : 4);
}

QImage PngRowReader::read(QIODevice *device, const QSize &size)
{
    if (!device || !header(device).valid)
        return QImage();
    PngReading reading;
    if (!reading.info)
        return QImage();
    Source from;
    from.device = device;
    png_set_read_fn(reading.png, &from, readBytes);
    Layout layout;
    if (!readHead(reading.png, reading.info, &layout))
        return QImage();
    const QSize source(layout.width, layout.height);
    const QSize target = size.isValid() ? size.boundedTo(source).expandedTo(QSize(1, 1)) : source;
    if (!askForRows(reading.png, reading.info, target != source, &layout))
        return QImage();
    from.height = quint32(layout.height);
    std::vector<png_byte> row(size_t(source.width()) * size_t(bytesPerPixel(layout.rows)));
    if (target == source || layout.interlaced) {
        // Shrunk, an interlaced picture is gathered whole in the form its rows come in.
        QImage whole(source, ownFormat(layout.rows));
        if (whole.isNull())
            return QImage();
        if (layout.rows == Rows::Indexed)
            whole.setColorTable(layout.colours);
        const bool read = layout.interlaced
                              ? readPasses(reading.png, layout, whole.bits(), whole.bytesPerLine(), row.data())
                              : readWhole(reading.png, whole.bits(), whole.bytesPerLine(), source.height());
        if (!read)
            return QImage();
        if (target == source)
            return whole;
        return shrunk(layout, target, [&whole](int y) { return whole.scanLine(y); });
    }
    return shrunk(layout, target, [&](int) { return readRow(reading.png, row.data()) ? row.data() : nullptr; });
}
