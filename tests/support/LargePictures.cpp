/*
 * Generates large test pictures in memory, byte by byte. jpeg writes flat-coloured baseline or
 * progressive JPEGs with minimal Huffman tables; png and pngOf write zlib-packed PNGs. Variants
 * add many text chunks or many empty scans, or repack the picture data with trailing zeros or a
 * damaged stream end. chunksOf splits a PNG into chunks, so unpackedData and withData can read or
 * replace the data while keeping every other chunk.
 */
#include "LargePictures.h"

#include <QList>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <vector>
#include <zlib.h>

namespace {
// Writes the low 16 bits big-endian, as JPEG segment lengths and PNG fields both need; put32 is
// two such halves, so 0x0102A0B0 comes out as 01 02 A0 B0.
void put16(QByteArray &bytes, int value)
{
    bytes.append(char((value >> 8) & 0xFF));
    bytes.append(char(value & 0xFF));
}

void put32(QByteArray &bytes, quint32 value)
{
    put16(bytes, int(value >> 16));
    put16(bytes, int(value & 0xFFFF));
}

// Entropy-coded bits, most significant first, with a zero stuffed after every 0xFF byte.
class BitWriter
{
public:
    explicit BitWriter(QByteArray &out)
        : m_out(out)
    {
    }
    // Bits go in from the highest of count down, and each full byte is flushed at once, so at most
    // 7 bits are ever held.
    void put(quint32 bits, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            m_byte = (m_byte << 1) | ((bits >> i) & 1);
            if (++m_count == 8)
                flushByte();
        }
    }
    // The last byte is filled with ones, as the format asks.
    void finish()
    {
        while (m_count != 0)
            put(1, 1);
    }

private:
    void flushByte()
    {
        m_out.append(char(m_byte));
        // A 0xFF in entropy-coded data would read as the start of a marker, so a zero byte follows
        // it.
        if (m_byte == 0xFF)
            m_out.append('\0');
        m_byte = 0;
        m_count = 0;
    }
    QByteArray &m_out;
    quint32 m_byte = 0;
    int m_count = 0;
};

int category(int value)
{
    // The number of bits in the magnitude: category(0) is 0, category(5) and category(-5) are 3,
    // category(-1024) is 11.
    int magnitude = std::abs(value);
    int bits = 0;
    while (magnitude) {
        ++bits;
        magnitude >>= 1;
    }
    return bits;
}

// A block of one level (0..255) has only its first coefficient: eight times the level moved
// around zero, with every quantizer 1.
int dcOf(int level)
{
    // Level 128 gives 0, level 255 gives 1016 (category 10), level 0 gives -1024.
    return 8 * (level - 128);
}

// A zlib stream packed a piece at a time, what it packs to gathered as it comes.
class Packer
{
public:
    Packer(int level, int strategy) { deflateInit2(&m_stream, level, Z_DEFLATED, 15, 8, strategy); }
    ~Packer() { deflateEnd(&m_stream); }
    Packer(const Packer &) = delete;
    Packer &operator=(const Packer &) = delete;

    void feed(const char *data, qsizetype size, int flush)
    {
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        m_stream.avail_in = uInt(size);
        // Runs deflate again while it fills the whole 1 MiB buffer; a partly filled buffer means
        // it has no more output for this input and flush.
        do {
            m_stream.next_out = m_buffer.data();
            m_stream.avail_out = uInt(m_buffer.size());
            deflate(&m_stream, flush);
            packed.append(reinterpret_cast<const char *>(m_buffer.data()), qsizetype(m_buffer.size() - m_stream.avail_out));
        } while (m_stream.avail_out == 0);
    }

    QByteArray packed;

private:
    z_stream m_stream{};
    std::vector<unsigned char> m_buffer = std::vector<unsigned char>(1 << 20);
};

void segment(QByteArray &out, quint8 marker, const QByteArray &body)
{
    out.append(char(0xFF));
    out.append(char(marker));
    put16(out, int(body.size()) + 2);
    out.append(body);
}

QByteArray chunk(const char *type, const QByteArray &data)
{
    QByteArray bytes;
    // A chunk is its data length, then type and data, then a CRC-32 over type and data only.
    put32(bytes, quint32(data.size()));
    const QByteArray typed = QByteArray(type, 4) + data;
    bytes.append(typed);
    put32(bytes, quint32(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()))));
    return bytes;
}
}

QByteArray LargePictures::jpeg(const QSize &size, const QColor &colour, bool progressive)
{
    const double r = colour.red(), g = colour.green(), b = colour.blue();
    // Converts the colour to three component levels with the full-range RGB-to-YCbCr weights; pure
    // white gives 255, 128 and 128.
    const auto level = [](double value) { return std::clamp(int(std::lround(value)), 0, 255); };
    const int levels[3] = {level(0.299 * r + 0.587 * g + 0.114 * b),
                           level(128 - 0.168736 * r - 0.331264 * g + 0.5 * b),
                           level(128 + 0.5 * r - 0.418688 * g - 0.081312 * b)};

    QByteArray out("\xFF\xD8", 2);
    // One table of 64 quantizers, all 1, which dcOf relies on.
    QByteArray quantizers(1, '\0');
    quantizers.append(QByteArray(64, '\1'));
    segment(out, 0xDB, quantizers);

    QByteArray frame;
    frame.append('\x08');
    put16(frame, size.height());
    put16(frame, size.width());
    frame.append('\x03');
    frame.append("\x01\x22\x00\x02\x11\x00\x03\x11\x00", 9);
    segment(out, progressive ? 0xC2 : 0xC0, frame);

    // First coefficients: a difference of 0 is "0"; the few categories of each component's
    // first block get "100", "101" and "110".
    QList<int> firstCategories;
    // There are at most three distinct non-zero categories, one per component; components with the
    // same category share one code, and a level of 128 needs none.
    for (const int value : levels) {
        const int c = category(dcOf(value));
        if (c != 0 && !firstCategories.contains(c))
            firstCategories.append(c);
    }
    std::sort(firstCategories.begin(), firstCategories.end());
    QByteArray dcTable(1, '\x00');
    QByteArray counts(16, '\0');
    // One code of length 1 (for a difference of 0), then firstCategories.size() codes of length 3.
    // Read canonically these are 100, 101 and 110, in the sorted order of the symbols that follow.
    counts[0] = 1;
    counts[2] = char(firstCategories.size());
    dcTable.append(counts);
    dcTable.append('\0');
    for (const int c : firstCategories)
        dcTable.append(char(c));
    segment(out, 0xC4, dcTable);
    if (!progressive) {
        // The rest of every block is its end: "0".
        QByteArray acTable(1, '\x10');
        QByteArray acCounts(16, '\0');
        acCounts[0] = 1;
        acTable.append(acCounts);
        acTable.append('\0');
        segment(out, 0xC4, acTable);
    }

    QByteArray scan;
    scan.append('\x03');
    scan.append("\x01\x00\x02\x00\x03\x00", 6);
    scan.append('\0');
    // A progressive first scan carries only each block's first coefficient; the baseline scan runs
    // to coefficient 63, ending every block with the end code.
    scan.append(progressive ? '\0' : '\x3F');
    scan.append('\0');
    segment(out, 0xDA, scan);

    BitWriter bits(out);
    bool first[3] = {true, true, true};
    const auto block = [&](int component) {
        // Only the first block of each component carries its value; a decoder predicts each later
        // block from the one before, so the rest send a difference of 0.
        if (first[component]) {
            first[component] = false;
            const int value = dcOf(levels[component]);
            const int c = category(value);
            if (c == 0) {
                bits.put(0, 1);
            } else {
                bits.put(0b100 + quint32(firstCategories.indexOf(c)), 3);
                // Negative values are written as value + 2^c - 1: -5 in category 3 becomes 2, bits
                // 010.
                bits.put(quint32(value >= 0 ? value : value + (1 << c) - 1), c);
            }
        } else {
            bits.put(0, 1);
        }
        if (!progressive)
            bits.put(0, 1);
    };
    // Each unit covers 16x16 pixels, written as four blocks of the first component and one of each
    // other. 100x40 pixels round up to 7 by 3 units, 21 units, 126 blocks.
    const int mcus = ((size.width() + 15) / 16) * ((size.height() + 15) / 16);
    for (int mcu = 0; mcu < mcus; ++mcu) {
        for (int y = 0; y < 4; ++y)
            block(0);
        block(1);
        block(2);
    }
    bits.finish();
    out.append("\xFF\xD9", 2);
    return out;
}

QByteArray LargePictures::png(const QSize &size, const QColor &colour, int bitsPerChannel, bool alpha,
                              bool interlaced)
{
    const int channels = alpha ? 4 : 3;
    const int sampleBytes = bitsPerChannel / 8;
    QByteArray pixel;
    const QList<int> samples{colour.red(), colour.green(), colour.blue(), colour.alpha()};
    // Times 257 stretches 0..255 onto the 16-bit range, so 255 becomes 65535.
    for (int c = 0; c < channels; ++c) {
        if (sampleBytes == 2)
            put16(pixel, samples.at(c) * 257);
        else
            pixel.append(char(samples.at(c)));
    }

    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    put32(header, quint32(size.width()));
    put32(header, quint32(size.height()));
    header.append(char(bitsPerChannel));
    // Colour type 6 is RGB with alpha and 2 is RGB, matching the channel count above.
    header.append(char(alpha ? 6 : 2));
    header.append('\0');
    header.append('\0');
    header.append(char(interlaced ? 1 : 0));
    out.append(chunk("IHDR", header));

    // The fast level with the run-length strategy suits the long runs of zeros the rows consist
    // of.
    Packer packer(Z_BEST_SPEED, Z_RLE);
    const auto feed = [&packer](const QByteArray &data, int flush) { packer.feed(data.constData(), data.size(), flush); };
    // Each (sub)picture: its first row as it is, every later row as "the same as above".
    const auto rows = [&](int width, int height) {
        if (width <= 0 || height <= 0)
            return;
        QByteArray firstRow(1, '\0');
        firstRow.append(pixel.repeated(width));
        feed(firstRow, Z_NO_FLUSH);
        QByteArray same(1 + qsizetype(width) * pixel.size(), '\0');
        // Filter 2 (Up) with all-zero differences repeats the row above. So every later row is
        // zeros after its filter byte and packs to almost nothing.
        same[0] = 2;
        for (int y = 1; y < height; ++y)
            feed(same, Z_NO_FLUSH);
    };
    if (interlaced) {
        // The seven interlace passes, each as start x, start y, step x, step y.
        const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                  {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        // Each pass's size counts the columns and rows it touches. For a 10-pixel-wide picture,
        // the second pass (start 4, step 8) gets (10 - 4 + 7) / 8 = 1 column; a pass with none is
        // skipped.
        for (const auto &pass : passes)
            rows((size.width() - pass[0] + pass[2] - 1) / pass[2], (size.height() - pass[1] + pass[3] - 1) / pass[3]);
    } else {
        rows(size.width(), size.height());
    }
    // The empty final feed with Z_FINISH closes the stream and writes its checksum.
    feed(QByteArray(), Z_FINISH);
    out.append(chunk("IDAT", packer.packed));
    out.append(chunk("IEND", QByteArray()));
    return out;
}

QByteArray LargePictures::pngOf(const QSize &size, int colourType, int bitDepth,
                                const std::function<int(int, int, int)> &sample, const QByteArray &palette,
                                const QByteArray &transparency, bool interlaced)
{
    // Samples per pixel by colour type: 2 gives 3, 4 gives 2, 6 gives 4, and any other type gives
    // 1.
    const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    QByteArray raw;
    // The rows of the pixels from (x0, y0) every dx, dy: a filter byte of none, then the samples
    // packed most significant first.
    const auto rows = [&](int x0, int y0, int dx, int dy) {
        for (int y = y0; y < size.height(); y += dy) {
            // A pass with no column inside the picture contributes no rows at all, not empty ones.
            if (x0 >= size.width())
                return;
            raw.append('\0');
            quint32 bits = 0;
            int held = 0;
            for (int x = x0; x < size.width(); x += dx) {
                for (int c = 0; c < channels; ++c) {
                    const int value = sample(x, y, c);
                    if (bitDepth == 16) {
                        put16(raw, value);
                        continue;
                    }
                    // Samples under 8 bits are masked to their depth and packed into the current
                    // byte.
                    bits = (bits << bitDepth) | quint32(value & ((1 << bitDepth) - 1));
                    held += bitDepth;
                    if (held == 8) {
                        raw.append(char(bits));
                        bits = 0;
                        held = 0;
                    }
                }
            }
            // A row's last byte is padded with zero bits on the right, so three 1-bit samples 101
            // become 10100000.
            if (held > 0)
                raw.append(char(bits << (8 - held)));
        }
    };
    if (interlaced) {
        const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                  {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto &pass : passes)
            rows(pass[0], pass[1], pass[2], pass[3]);
    } else {
        rows(0, 0, 1, 1);
    }
    QByteArray header;
    put32(header, quint32(size.width()));
    put32(header, quint32(size.height()));
    header.append(char(bitDepth));
    header.append(char(colourType));
    header.append('\0');
    header.append('\0');
    header.append(char(interlaced ? 1 : 0));
    // compressBound gives enough room for one compress2 call; the buffer is then cut to the size
    // it reports.
    uLongf packedSize = compressBound(uLong(raw.size()));
    QByteArray packed(qsizetype(packedSize), '\0');
    compress2(reinterpret_cast<Bytef *>(packed.data()), &packedSize, reinterpret_cast<const Bytef *>(raw.constData()),
              uLong(raw.size()), Z_BEST_SPEED);
    packed.truncate(qsizetype(packedSize));
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    out.append(chunk("IHDR", header));
    // PLTE and tRNS go between the header and the data, and only when given.
    if (!palette.isEmpty())
        out.append(chunk("PLTE", palette));
    if (!transparency.isEmpty())
        out.append(chunk("tRNS", transparency));
    out.append(chunk("IDAT", packed));
    out.append(chunk("IEND", QByteArray()));
    return out;
}

QByteArray LargePictures::withTextChunks(const QByteArray &png, int count, int textBytes)
{
    // A run of one letter packs very small, so the count chunks add little to the file though each
    // unpacks to textBytes.
    const QByteArray text(textBytes, 'a');
    uLongf packedSize = compressBound(uLong(text.size()));
    QByteArray packed(qsizetype(packedSize), '\0');
    compress2(reinterpret_cast<Bytef *>(packed.data()), &packedSize, reinterpret_cast<const Bytef *>(text.constData()),
              uLong(text.size()), Z_BEST_COMPRESSION);
    packed.truncate(qsizetype(packedSize));
    // A keyword, its end, the one compression method, the packed text.
    const QByteArray textChunk = chunk("zTXt", QByteArray("Comment\0\0", 9) + packed);
    // After the signature and the header's chunk (8 + 25 bytes).
    const qsizetype afterHeader = 33;
    return png.left(afterHeader) + textChunk.repeated(count) + png.mid(afterHeader);
}

QByteArray LargePictures::jpegOfScans(const QSize &size, const QColor &colour, int scans, bool refining)
{
    QByteArray out = jpeg(size, colour, true);
    // Drops the two-byte end marker that jpeg wrote.
    out.chop(2); // its end, put back after the scans
    // Every code of a run of empty blocks ("EOB0" to "EOB14"), four bits each.
    QByteArray acTable(1, '\x10');
    QByteArray counts(16, '\0');
    // Fifteen codes of four bits. Read canonically, the code for symbol r << 4 is r itself, which
    // lets scan write r directly.
    counts[3] = 15;
    acTable.append(counts);
    for (int r = 0; r <= 14; ++r)
        acTable.append(char(r << 4));
    segment(out, 0xC4, acTable);

    // The luma's blocks, each scan of one component going over them one by one.
    const qint64 blocks = qint64((size.width() + 7) / 8) * ((size.height() + 7) / 8);
    const auto scan = [&](int approximation) {
        QByteArray header("\x01\x01\x00\x01\x3F", 5); // the luma, its AC table, coefficients 1 to 63
        header.append(char(approximation));
        segment(out, 0xDA, header);
        BitWriter bits(out);
        for (qint64 left = blocks; left > 0;) {
            // Each code covers a run of 2^r plus r extra bits, so one code covers at most 32767
            // blocks. A run of 5 gives r = 2 and extra bits 01; 187,500 blocks take five full runs
            // and one of 23,665.
            const qint64 run = qMin<qint64>(left, 32767);
            int r = 0;
            while ((qint64(2) << r) <= run)
                ++r;
            bits.put(quint32(r), 4);
            bits.put(quint32(run - (qint64(1) << r)), r);
            left -= run;
        }
        bits.finish();
    };
    // A refining scan goes over every coefficient of every block, a first scan only counts the
    // blocks down; each later scan repeats the one before, which a decoder takes (warning once
    // that the progression is inconsistent, for refining ones).
    if (scans > 1)
        scan(refining ? 0x01 : 0x00);
    // The progressive jpeg already holds one scan, and scans counts it: 3 gives the first scan
    // above and one repeat, while 1 gives none.
    for (int i = 2; i < scans; ++i)
        scan(refining ? 0x10 : 0x00);
    out.append("\xFF\xD9", 2);
    return out;
}

QByteArray LargePictures::jpegOfLumaScans(const QSize &size, const QColor &colour, int scans)
{
    const QByteArray whole = jpeg(size, colour);
    // Keeps everything before the first scan header, so the scans that follow have headers only
    // and no coded data.
    QByteArray out = whole.left(whole.indexOf("\xFF\xDA"));
    for (int i = 0; i < scans; ++i)
        segment(out, 0xDA, QByteArray("\x01\x01\x00\x00\x3F\x00", 6)); // the luma, coefficients 0 to 63
    out.append("\xFF\xD9", 2);
    return out;
}

int LargePictures::largestDifference(const QImage &a, const QImage &b)
{
    // 256 is above any difference two channels of 0..255 can have, so pictures of different sizes
    // never pass a tolerance.
    if (a.size() != b.size())
        return 256;
    // With both images premultiplied, fully transparent pixels compare equal whatever their
    // colour.
    const QImage one = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage other = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int worst = 0;
    for (int y = 0; y < one.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(one.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(other.constScanLine(y));
        for (int x = 0; x < one.width(); ++x)
            for (int shift = 0; shift < 32; shift += 8)
                worst = qMax(worst, std::abs(int((p[x] >> shift) & 0xFF) - int((q[x] >> shift) & 0xFF)));
    }
    return worst;
}

namespace {
// The chunks of a PNG: where each starts, its type and its data.
struct Chunk
{
    qsizetype at;
    QByteArray type;
    QByteArray data;
};

QList<Chunk> chunksOf(const QByteArray &png)
{
    QList<Chunk> chunks;
    // Starts after the 8-byte signature and stops once fewer than 12 bytes (a chunk's length, type
    // and CRC) remain; a length running past the end gives shortened data.
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const qsizetype length = qFromBigEndian<quint32>(png.constData() + at);
        chunks.append({at, png.mid(at + 4, 4), png.mid(at + 8, length)});
        at += 12 + length;
    }
    return chunks;
}
}

QByteArray LargePictures::unpackedData(const QByteArray &png)
{
    QByteArray packed;
    for (const Chunk &c : chunksOf(png))
        if (c.type == "IDAT")
            packed.append(c.data);
    z_stream stream{};
    // Inflates until inflate stops returning Z_OK, whether at the stream end, an error or
    // exhausted input. It returns whatever came out by then, so a cut or damaged stream gives a
    // partial result.
    inflateInit(&stream);
    stream.next_in = reinterpret_cast<Bytef *>(packed.data());
    stream.avail_in = uInt(packed.size());
    QByteArray raw;
    std::vector<unsigned char> buffer(1 << 16);
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = buffer.data();
        stream.avail_out = uInt(buffer.size());
        result = inflate(&stream, Z_NO_FLUSH);
        raw.append(reinterpret_cast<const char *>(buffer.data()), qsizetype(buffer.size() - stream.avail_out));
    }
    inflateEnd(&stream);
    return raw;
}

QByteArray LargePictures::withData(const QByteArray &png, const QByteArray &raw, qint64 zeros, StreamEnd end)
{
    Packer packer(Z_BEST_COMPRESSION, Z_DEFAULT_STRATEGY);
    packer.feed(raw.constData(), raw.size(), Z_NO_FLUSH);
    const QByteArray megabyte(1 << 20, '\0');
    // Zeros are fed 1 MiB at a time, so 2.5 MiB goes in as 1, 1 and 0.5 MiB.
    for (qint64 left = zeros; left > 0; left -= megabyte.size())
        packer.feed(megabyte.constData(), qsizetype(qMin<qint64>(left, megabyte.size())), Z_NO_FLUSH);
    // A sync flush leaves the stream without its final block and checksum, so a reader runs out of
    // input before the end.
    packer.feed(nullptr, 0, end == StreamEnd::Missing ? Z_SYNC_FLUSH : Z_FINISH);
    QByteArray &packed = packer.packed;
    // The last byte of a finished zlib stream belongs to its Adler-32 checksum, so flipping one
    // bit damages only that.
    if (end == StreamEnd::WrongChecksum)
        packed[packed.size() - 1] = char(packed.at(packed.size() - 1) ^ 0x01);

    // Every chunk as it was, the picture's data in one chunk where its first one stood.
    QByteArray out = png.left(8);
    bool placed = false;
    for (const Chunk &c : chunksOf(png)) {
        if (c.type != "IDAT")
            out.append(png.mid(c.at, 12 + c.data.size()));
        else if (!placed)
            out.append(chunk("IDAT", packed));
        // Once the new data has taken the first IDAT's place, later IDAT chunks are dropped.
        placed = placed || c.type == "IDAT";
    }
    return out;
}
