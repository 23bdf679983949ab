#include "PngRowReader.h"

#include "DecodeCancel.h"

#include <QHash>
#include <QIODevice>
#include <QList>
#include <QSysInfo>

#include <png.h>

#include <algorithm>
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
// premultiplied).
enum class Rows { Indexed, Grey, Rgb, Argb };

int bytesPerPixel(Rows rows)
{
    return rows == Rows::Indexed || rows == Rows::Grey ? 1 : 4;
}

QImage::Format ownFormat(Rows rows)
{
    switch (rows) {
    case Rows::Indexed:
        return QImage::Format_Indexed8;
    case Rows::Grey:
        return QImage::Format_Grayscale8;
    case Rows::Rgb:
        return QImage::Format_RGB32;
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
    int passes = 1;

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

// Reads the header and the chunks before the picture's data and asks libpng for rows of the
// layout's kind at 8 bits; false when the header does not read.
bool readInfo(png_structp png, png_infop info, Layout *layout)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    const int type = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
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
        png_set_scale_16(png);
    } else {
        // Colour, grey with alpha, or 16-bit grey with a transparent shade (which no 8-bit
        // index can name once scaled).
        const bool alpha = (type & PNG_COLOR_MASK_ALPHA) || transparency;
        layout->rows = alpha ? Rows::Argb : Rows::Rgb;
        png_set_expand(png);
        png_set_scale_16(png);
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
    layout->width = int(png_get_image_width(png, info));
    layout->height = int(png_get_image_height(png, info));
    layout->passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == size_t(png_get_image_width(png, info)) * bytesPerPixel(layout->rows);
}

// Averages rows of pixels into a smaller picture: each of its pixels is the mean of the area
// of the source it covers, the source pixels on the area's edges counted by the share of them
// inside it (a box filter, as Qt's smooth scaling shrinks). Rows are of one byte a pixel (grey)
// or of four (32-bit pixels), taken channel by channel as they lie in memory; pixels with alpha
// come premultiplied, or straight, when each colour is weighed by its alpha as it is summed
// (the picture made is premultiplied either way). Across, a target pixel's share of its source pixels is exact (in units of
// which a source pixel is target-width long and a target pixel source-width long): the pixels
// inside are summed as they are and weighed once. Down, each source row is weighed in fixed
// point, a target row's weights adding up to exactly one. No pixel costs a division.
class BoxShrinker
{
public:
    BoxShrinker(const QSize &source, const QSize &target, QImage::Format format, bool straightAlpha)
        : m_source(source)
        , m_channels(format == QImage::Format_Grayscale8 ? 1 : 4)
        , m_straightAlpha(straightAlpha)
        , m_image(target, format)
        , m_spans(size_t(target.width()))
        , m_across(size_t(target.width()) * size_t(m_channels))
        , m_current(m_across.size())
        , m_next(m_across.size())
    {
        const qint64 sw = source.width();
        const qint64 tw = target.width();
        for (qint64 o = 0; o < tw; ++o) {
            const qint64 from = o * sw;
            const qint64 to = from + sw;
            Span &span = m_spans[size_t(o)];
            span.first = quint32(from / tw);
            span.last = quint32((to - 1) / tw);
            span.firstWeight = quint32(qMin((qint64(span.first) + 1) * tw, to) - from);
            span.lastWeight = quint32(to - qint64(span.last) * tw);
        }
        // The level times 256 of a sum of weights adding up to the source's width, and of one
        // whose colours were each weighed by their alpha too. Rounded down, so that no level
        // passes 255 nor a colour its alpha.
        m_reciprocal = (quint64(1) << 40) / quint64(sw);
        m_alphaReciprocal = (quint64(1) << 40) / (quint64(sw) * 255);
    }

    bool ready() const { return !m_image.isNull(); }

    // The next row of the source.
    void take(const uchar *row)
    {
        if (m_channels == 1)
            spreadAcross<1>(row);
        else if (m_straightAlpha)
            spreadStraightAcross(row);
        else
            spreadAcross<4>(row);
        const qint64 scaled = qint64(m_image.height()) << DownBits;
        const qint64 start = m_y * scaled / m_source.height();
        const qint64 end = (m_y + 1) * scaled / m_source.height();
        const qint64 edge = qint64(m_row + 1) << DownBits;
        const quint32 here = quint32(qMin(end, edge) - start);
        const quint32 below = quint32(end > edge ? end - edge : 0);
        const size_t count = m_current.size();
        quint32 *current = m_current.data();
        quint32 *next = m_next.data();
        const quint32 *across = m_across.data();
        if (below) {
            for (size_t i = 0; i < count; ++i) {
                current[i] += across[i] * here;
                next[i] += across[i] * below;
            }
        } else {
            for (size_t i = 0; i < count; ++i)
                current[i] += across[i] * here;
        }
        if (end >= edge) {
            emitRow();
            std::swap(m_current, m_next);
            std::fill(m_next.begin(), m_next.end(), 0);
            ++m_row;
        }
        ++m_y;
    }

    QImage finish() { return m_row == m_image.height() ? m_image : QImage(); }

private:
    // A target row's weights down add up to 1 << 15: a channel's level times 256, summed down,
    // stays within 31 bits.
    static constexpr int DownBits = 15;
    static constexpr int KeptBits = 8;

    // The source pixels a target pixel covers: the first and last, each in part.
    struct Span
    {
        quint32 first;
        quint32 last;
        quint32 firstWeight;
        quint32 lastWeight;
    };

    // The row shrunk across into m_across: each channel's level times 256.
    template <int Channels>
    void spreadAcross(const uchar *row)
    {
        quint32 *across = m_across.data();
        if (m_source.width() == m_image.width()) {
            for (int i = 0; i < m_source.width() * Channels; ++i)
                across[i] = quint32(row[i]) << KeptBits;
            return;
        }
        const quint32 inner = quint32(m_image.width());
        for (const Span &span : m_spans) {
            const uchar *first = row + size_t(span.first) * Channels;
            const uchar *last = row + size_t(span.last) * Channels;
            quint32 sum[Channels] = {};
            for (const uchar *p = first + Channels; p < last; p += Channels)
                for (int c = 0; c < Channels; ++c)
                    sum[c] += p[c];
            for (int c = 0; c < Channels; ++c) {
                const quint64 total = quint64(first[c]) * span.firstWeight + quint64(sum[c]) * inner
                                      + quint64(last[c]) * span.lastWeight;
                across[c] = quint32((total * m_reciprocal + (quint64(1) << 31)) >> 32);
            }
            across += Channels;
        }
    }

    // As spreadAcross, for 32-bit pixels with straight alpha: each colour weighed by its alpha.
    void spreadStraightAcross(const uchar *row)
    {
        constexpr int A = LittleEndian ? 3 : 0;
        quint32 *across = m_across.data();
        if (m_source.width() == m_image.width()) {
            const auto *pixels = reinterpret_cast<const QRgb *>(row);
            for (int x = 0; x < m_source.width(); ++x) {
                const QRgb p = qPremultiply(pixels[x]);
                const auto *bytes = reinterpret_cast<const uchar *>(&p);
                for (int c = 0; c < 4; ++c)
                    across[4 * x + c] = quint32(bytes[c]) << KeptBits;
            }
            return;
        }
        const quint64 inner = quint64(m_image.width());
        for (const Span &span : m_spans) {
            const uchar *first = row + size_t(span.first) * 4;
            const uchar *last = row + size_t(span.last) * 4;
            quint64 sum[4] = {};
            for (const uchar *p = first + 4; p < last; p += 4) {
                const quint32 a = p[A];
                for (int c = 0; c < 4; ++c)
                    sum[c] += c == A ? a : p[c] * a;
            }
            for (int c = 0; c < 4; ++c) {
                const bool alpha = c == A;
                const quint64 firstLevel = alpha ? first[A] : quint64(first[c]) * first[A];
                const quint64 lastLevel = alpha ? last[A] : quint64(last[c]) * last[A];
                const quint64 total = firstLevel * span.firstWeight + sum[c] * inner + lastLevel * span.lastWeight;
                across[c] = quint32((total * (alpha ? m_reciprocal : m_alphaReciprocal) + (quint64(1) << 31)) >> 32);
            }
            across += 4;
        }
    }

    void emitRow()
    {
        constexpr int Drop = DownBits + KeptBits;
        constexpr quint32 Half = 1u << (Drop - 1);
        uchar *line = m_image.bits() + m_row * m_image.bytesPerLine();
        const quint32 *sum = m_current.data();
        const size_t count = m_current.size();
        for (size_t i = 0; i < count; ++i)
            line[i] = uchar((sum[i] + Half) >> Drop);
    }

    QSize m_source;
    int m_channels;
    bool m_straightAlpha;
    QImage m_image;
    std::vector<Span> m_spans;
    quint64 m_reciprocal = 0;
    quint64 m_alphaReciprocal = 0;
    std::vector<quint32> m_across;
    std::vector<quint32> m_current;
    std::vector<quint32> m_next;
    qint64 m_y = 0;
    int m_row = 0;
};

// The form the shrunk picture is made in: grey as grey, the others at 32 bits.
QImage::Format shrunkFormat(const Layout &layout)
{
    if (layout.rows == Rows::Grey)
        return QImage::Format_Grayscale8;
    return layout.hasAlpha() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

// Turns a row as libpng hands it over into what the shrinker takes: grey and 32-bit pixels as
// they are, indexes into their colours (premultiplied).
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

// Reads the whole picture into its scan lines, every pass of an interlaced one.
bool readWhole(png_structp png, uchar *bits, qsizetype bytesPerLine, int height, int passes)
{
    if (setjmp(png_jmpbuf(png)))
        return rowsAllRead(png);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) {
            if (DecodeCancel::requested())
                return false;
            png_read_row(png, bits + y * bytesPerLine, nullptr);
        }
    }
    return true;
}

// Reads the next row of a picture that is not interlaced; false when it does not read.
bool readRow(png_structp png, png_bytep row)
{
    if (setjmp(png_jmpbuf(png)))
        return rowsAllRead(png);
    png_read_row(png, row, nullptr);
    return true;
}

// The picture shrunk to `target` from its rows, each row(y) asked for in order (null when it
// does not read); null when one does not, or the decode is let go of.
QImage shrunk(const Layout &layout, const QSize &target, const std::function<uchar *(int y)> &row)
{
    const QSize source(layout.width, layout.height);
    BoxShrinker shrinker(source, target, shrunkFormat(layout), layout.rows == Rows::Argb);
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
    if (!readInfo(reading.png, reading.info, &layout))
        return QImage();
    from.height = quint32(layout.height);
    const QSize source(layout.width, layout.height);
    const QSize target = size.isValid() ? size.boundedTo(source).expandedTo(QSize(1, 1)) : source;
    const bool interlaced = png_get_interlace_type(reading.png, reading.info) != PNG_INTERLACE_NONE;
    if (target == source || interlaced) {
        QImage whole(source, ownFormat(layout.rows));
        if (whole.isNull())
            return QImage();
        if (layout.rows == Rows::Indexed)
            whole.setColorTable(layout.colours);
        if (!readWhole(reading.png, whole.bits(), whole.bytesPerLine(), source.height(), layout.passes))
            return QImage();
        if (target == source)
            return whole;
        return shrunk(layout, target, [&whole](int y) { return whole.bits() + y * whole.bytesPerLine(); });
    }
    std::vector<png_byte> row(size_t(source.width()) * size_t(bytesPerPixel(layout.rows)));
    return shrunk(layout, target, [&](int) { return readRow(reading.png, row.data()) ? row.data() : nullptr; });
}
