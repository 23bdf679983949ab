#include "PngRowReader.h"

#include <QIODevice>

#include <png.h>

#include <memory>
#include <vector>

namespace {
quint32 bigEndian(const QByteArray &bytes, int at)
{
    return (quint32(quint8(bytes.at(at))) << 24) | (quint32(quint8(bytes.at(at + 1))) << 16)
           | (quint32(quint8(bytes.at(at + 2))) << 8) | quint32(quint8(bytes.at(at + 3)));
}

// libpng leaves a failing call by a long jump back to its set-up point. The functions that set
// one up below hold nothing that needs destroying, and everything of C++ they reach (the rows,
// the picture) was made by their caller before they were called, so the jump skips no
// destructor; what libpng reads through is a plain function that ends or jumps.
void readBytes(png_structp png, png_bytep out, size_t length)
{
    auto *device = static_cast<QIODevice *>(png_get_io_ptr(png));
    if (device->read(reinterpret_cast<char *>(out), qint64(length)) != qint64(length))
        png_error(png, "the picture ends early");
}

void failed(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void warned(png_structp, png_const_charp) {}

// Asks for every picture as 8-bit RGBA, whatever its kind; false when the header does not read.
bool readInfo(png_structp png, png_infop info, bool *alpha)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    const int type = png_get_color_type(png, info);
    *alpha = (type & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    png_set_expand(png);
    png_set_scale_16(png);
    if (!(type & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(png);
    if (!*alpha)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == png_get_image_width(png, info) * 4;
}

// Averages rows of RGBA into a picture of a smaller size: each source pixel counts for the one
// pixel of the picture it falls in. Sums are kept for one row of the picture at a time.
class Shrinker
{
public:
    Shrinker(const QSize &source, const QSize &target, bool alpha)
        : m_source(source)
        , m_alpha(alpha)
        , m_column(size_t(source.width()))
        , m_columnCount(size_t(target.width()), 0)
        , m_sums(size_t(target.width()) * 4, 0)
    {
        const bool same = source == target;
        m_image = QImage(target, !alpha ? QImage::Format_RGB32
                                        : same ? QImage::Format_ARGB32 : QImage::Format_ARGB32_Premultiplied);
        for (int x = 0; x < source.width(); ++x) {
            m_column[size_t(x)] = int(qint64(x) * target.width() / source.width());
            ++m_columnCount[size_t(m_column[size_t(x)])];
        }
    }

    bool ready() const { return !m_image.isNull(); }

    void take(const png_byte *row, int y)
    {
        const int target = int(qint64(y) * m_image.height() / m_source.height());
        if (target != m_row)
            flush();
        m_row = target;
        ++m_rowsSummed;
        quint64 *sums = m_sums.data();
        const int *column = m_column.data();
        if (m_alpha) {
            for (int x = 0; x < m_source.width(); ++x, row += 4) {
                quint64 *sum = sums + 4 * column[x];
                const quint32 a = row[3];
                sum[0] += row[0] * a;
                sum[1] += row[1] * a;
                sum[2] += row[2] * a;
                sum[3] += a;
            }
        } else {
            for (int x = 0; x < m_source.width(); ++x, row += 4) {
                quint64 *sum = sums + 4 * column[x];
                sum[0] += row[0];
                sum[1] += row[1];
                sum[2] += row[2];
            }
        }
    }

    QImage finish()
    {
        flush();
        return m_image;
    }

private:
    void flush()
    {
        if (m_row < 0 || m_rowsSummed == 0)
            return;
        auto *line = reinterpret_cast<QRgb *>(m_image.scanLine(m_row));
        const bool same = m_image.size() == m_source;
        for (int x = 0; x < m_image.width(); ++x) {
            quint64 *sum = m_sums.data() + 4 * x;
            const quint64 count = quint64(m_columnCount[size_t(x)]) * quint64(m_rowsSummed);
            const auto average = [count](quint64 total, quint64 scale) {
                return int((total + count * scale / 2) / (count * scale));
            };
            if (!m_alpha) {
                line[x] = qRgb(average(sum[0], 1), average(sum[1], 1), average(sum[2], 1));
            } else if (same) {
                // One pixel for one: kept as it is, not premultiplied.
                const int a = int(sum[3]);
                line[x] = a == 0 ? qRgba(0, 0, 0, 0) : qRgba(int(sum[0] / a), int(sum[1] / a), int(sum[2] / a), a);
            } else {
                line[x] = qRgba(average(sum[0], 255), average(sum[1], 255), average(sum[2], 255), average(sum[3], 1));
            }
            sum[0] = sum[1] = sum[2] = sum[3] = 0;
        }
        m_rowsSummed = 0;
    }

    QSize m_source;
    bool m_alpha;
    std::vector<int> m_column;
    std::vector<int> m_columnCount;
    std::vector<quint64> m_sums;
    QImage m_image;
    int m_row = -1;
    int m_rowsSummed = 0;
};

// Reads a picture that is not interlaced a row at a time into the shrinker.
bool readRows(png_structp png, png_infop info, png_bytep row, Shrinker *shrinker)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    const int height = int(png_get_image_height(png, info));
    for (int y = 0; y < height; ++y) {
        png_read_row(png, row, nullptr);
        shrinker->take(row, y);
    }
    return true;
}

// Reads an interlaced picture whole, its passes put together in place.
bool readWhole(png_structp png, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    return true;
}

struct PngReading
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngReading()
    {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failed, warned);
        if (png)
            info = png_create_info_struct(png);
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
    header.interlaced = head.at(28) != 0;
    header.valid = true;
    return header;
}

QImage PngRowReader::read(QIODevice *device, const QSize &size)
{
    if (!device || !header(device).valid)
        return QImage();
    PngReading reading;
    if (!reading.info)
        return QImage();
    png_set_read_fn(reading.png, device, readBytes);
    bool alpha = false;
    if (!readInfo(reading.png, reading.info, &alpha))
        return QImage();
    const QSize source(int(png_get_image_width(reading.png, reading.info)),
                       int(png_get_image_height(reading.png, reading.info)));
    const QSize target = size.isValid() ? size.boundedTo(source).expandedTo(QSize(1, 1)) : source;
    Shrinker shrinker(source, target, alpha);
    if (!shrinker.ready())
        return QImage();
    const size_t rowBytes = size_t(source.width()) * 4;
    if (png_get_interlace_type(reading.png, reading.info) == PNG_INTERLACE_NONE) {
        std::vector<png_byte> row(rowBytes);
        if (!readRows(reading.png, reading.info, row.data(), &shrinker))
            return QImage();
        return shrinker.finish();
    }
    std::vector<png_byte> whole;
    std::vector<png_bytep> rows;
    try {
        whole.resize(rowBytes * size_t(source.height()));
        rows.resize(size_t(source.height()));
    } catch (const std::bad_alloc &) {
        return QImage();
    }
    for (int y = 0; y < source.height(); ++y)
        rows[size_t(y)] = whole.data() + rowBytes * size_t(y);
    if (!readWhole(reading.png, rows.data()))
        return QImage();
    for (int y = 0; y < source.height(); ++y)
        shrinker.take(rows[size_t(y)], y);
    return shrinker.finish();
}
