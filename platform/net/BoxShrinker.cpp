/*
 * Shrinks a picture by box averaging, one source row at a time: take weighs each row into float
 * sums per channel for the current target row, and emitRow turns the sums into a finished target
 * row once source rows have covered it. Horizontal weights are worked out once per target pixel as
 * a Span: a partial first and last source pixel plus a run of whole ones sharing m_innerShare.
 * Sums are four-float vectors, widened from bytes with SSE2 when present and by vector conversion
 * otherwise; straight-alpha input is multiplied by its alpha while summing, so the output is
 * premultiplied.
 */
#include "BoxShrinker.h"

#include <QSysInfo>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>

namespace {
constexpr bool LittleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;

using Floats = BoxShrinker::Floats;
using Ints = int __attribute__((vector_size(16)));
using Bytes = uchar __attribute__((vector_size(4)));

// The four bytes at `four` as floats, widened together by the vector unit (converting the
// vector, the compiler makes each byte a float on its own).
Floats floatsOf(const uchar *four)
{
#ifdef __SSE2__
    // Each byte is zero-extended to 16 and then 32 bits before the four become floats.
    int word;
    std::memcpy(&word, four, sizeof word);
    const __m128i zero = _mm_setzero_si128();
    return Floats(_mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero), zero)));
#else
    Bytes bytes;
    std::memcpy(&bytes, four, sizeof bytes);
    return __builtin_convertvector(bytes, Floats);
#endif
}

// The sixteen bytes at `sixteen` as four times four floats.
void floatsOf16(const uchar *sixteen, Floats *out)
{
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(sixteen));
    const __m128i low = _mm_unpacklo_epi8(bytes, zero);
    const __m128i high = _mm_unpackhi_epi8(bytes, zero);
    out[0] = Floats(_mm_cvtepi32_ps(_mm_unpacklo_epi16(low, zero)));
    out[1] = Floats(_mm_cvtepi32_ps(_mm_unpackhi_epi16(low, zero)));
    out[2] = Floats(_mm_cvtepi32_ps(_mm_unpacklo_epi16(high, zero)));
    out[3] = Floats(_mm_cvtepi32_ps(_mm_unpackhi_epi16(high, zero)));
#else
    for (int i = 0; i < 4; ++i)
        out[i] = floatsOf(sixteen + 4 * i);
#endif
}

// Levels of 0 to 255, rounded to the nearest (a sum's rounding past 255 held at 255), as four
// bytes in the order of the floats.
Bytes bytesOf(Floats levels)
{
    // Adding 0.5 and then truncating rounds non-negative levels to the nearest, so 127.5 gives
    // 128.
    levels += 0.5f;
#ifdef __SSE2__
    const __m128i whole = _mm_cvttps_epi32(__m128(levels));
    // The saturating packs hold a level such as 256 at 255 on the way down to bytes.
    const __m128i words = _mm_packs_epi32(whole, whole);
    const __m128i packed = _mm_packus_epi16(words, words);
    const int word = _mm_cvtsi128_si32(packed);
    Bytes bytes;
    std::memcpy(&bytes, &word, sizeof bytes);
    return bytes;
#else
    // Levels are held at 255 before the conversions, which would not clamp.
    return __builtin_convertvector(__builtin_convertvector(levels < 255.0f ? levels : Floats{} + 255.0f, Ints), Bytes);
#endif
}
}

BoxShrinker::BoxShrinker(const QSize &source, const QSize &target, int channels, bool straightAlpha, QImage::Format format)
    : m_source(source)
    , m_channels(channels)
    , m_straightAlpha(straightAlpha)
    , m_image(target, format)
    , m_spans(size_t(target.width()))
    // Every channel of a row; four floats are read from the last pixel of three.
    , m_sums(size_t(source.width()) * size_t(channels) / 4 + 1)
{
    // Across, in units of which a source pixel is target-width long and a target pixel
    // source-width long. Colours weighed by their alpha are that alpha times too large.
    const qint64 sw = source.width();
    const qint64 tw = target.width();
    const float unit = (straightAlpha ? 1.0f / 255 : 1.0f) / float(sw);
    for (qint64 o = 0; o < tw; ++o) {
        const qint64 from = o * sw;
        const qint64 to = from + sw;
        Span &span = m_spans[size_t(o)];
        // With sw 5 and tw 2, target pixel 0 spans units 0 to 5 over source pixels 0 to 2 (two
        // units each): first 0 gets 2/5, last 2 gets 1/5, inner pixel 1 gets tw/sw, 2/5, summing
        // to 1.
        span.first = quint32(from / tw);
        span.last = quint32((to - 1) / tw);
        span.firstShare = float(qMin((qint64(span.first) + 1) * tw, to) - from) * unit;
        // Inside a single source pixel the last share is 0, so that pixel is not counted twice,
        // and the first share comes to sw units, a weight of 1.
        span.lastShare = span.last == span.first ? 0 : float(to - qint64(span.last) * tw) * unit;
    }
    m_innerShare = float(tw) * unit;
    // Vertical weights are in units that sum to the source height for each target row.
    m_downUnit = 1.0f / float(source.height());
}

void BoxShrinker::take(const uchar *row)
{
    // Down, in units of which a source row is target-height long and a target row
    // source-height long.
    const qint64 top = m_y * m_image.height();
    const qint64 bottom = top + m_image.height();
    const qint64 edge = qint64(m_row + 1) * m_source.height();
    add(row, float(qMin(bottom, edge) - top) * m_downUnit);
    if (bottom >= edge) {
        emitRow();
        ++m_row;
        // The next add then overwrites the sums instead of adding to those of the row just
        // emitted.
        m_fresh = true;
        if (bottom > edge)
            add(row, float(bottom - edge) * m_downUnit);
    }
    ++m_y;
}

template <bool Fresh>
void BoxShrinker::addLevels(const uchar *row, float weight)
{
    const size_t count = size_t(m_source.width()) * size_t(m_channels);
    const size_t whole = count / 4;
    Floats *sums = m_sums.data();
    size_t i = 0;
    // Four vectors, sixteen bytes, at a time; the next loop takes the remaining groups of four.
    for (; i + 4 <= whole; i += 4) {
        Floats levels[4];
        floatsOf16(row + 4 * i, levels);
        for (int k = 0; k < 4; ++k)
            sums[i + k] = Fresh ? levels[k] * weight : sums[i + k] + levels[k] * weight;
    }
    for (; i < whole; ++i) {
        const Floats weighed = floatsOf(row + 4 * i) * weight;
        sums[i] = Fresh ? weighed : sums[i] + weighed;
    }
    // The last one to three levels go lane by lane; width 5 with 3 channels gives 15 levels, 12 in
    // vectors and 3 here into sums[3].
    for (size_t c = whole * 4; c < count; ++c) {
        const float weighed = float(row[c]) * weight;
        sums[c / 4][c % 4] = Fresh ? weighed : sums[c / 4][c % 4] + weighed;
    }
}

template <bool Fresh>
void BoxShrinker::addStraight(const uchar *row, float weight)
{
    constexpr int A = LittleEndian ? 3 : 0;
    Floats *sums = m_sums.data();
    for (int x = 0; x < m_source.width(); ++x) {
        const Floats pixel = floatsOf(row + 4 * x);
        // Colour lanes are multiplied by the alpha and the alpha lane by 255, which the 1/255 in
        // the unit takes back out.
        Floats by = Floats{} + pixel[A];
        by[A] = 255;
        const Floats weighed = pixel * by * weight;
        sums[x] = Fresh ? weighed : sums[x] + weighed;
    }
}

template <int Channels>
BoxShrinker::Floats BoxShrinker::across(const Span &span) const
{
    // With three channels the sums hold three floats per pixel, so pixel x starts at float 3x and
    // the fourth lane read is the next pixel's first level, which emitRow ignores.
    const auto at = [this](quint32 x) {
        if constexpr (Channels == 4)
            return m_sums[x];
        Floats pixel;
        std::memcpy(&pixel, reinterpret_cast<const float *>(m_sums.data()) + size_t(x) * Channels, sizeof pixel);
        return pixel;
    };
    Floats total = at(span.first) * span.firstShare + at(span.last) * span.lastShare;
    // The whole pixels all have the same share, so they are summed first and multiplied once.
    if (span.last > span.first + 1) {
        Floats inner = at(span.first + 1);
        for (quint32 x = span.first + 2; x < span.last; ++x)
            inner += at(x);
        total += inner * m_innerShare;
    }
    return total;
}

void BoxShrinker::add(const uchar *row, float weight)
{
    if (m_straightAlpha)
        m_fresh ? addStraight<true>(row, weight) : addStraight<false>(row, weight);
    else
        m_fresh ? addLevels<true>(row, weight) : addLevels<false>(row, weight);
    m_fresh = false;
}

void BoxShrinker::emitRow()
{
    uchar *line = m_image.scanLine(m_row);
    if (m_channels == 4) {
        // An opaque picture's alpha stays 255 whatever the sums' rounding.
        const QRgb opaque = m_image.format() == QImage::Format_RGB32 ? qRgba(0, 0, 0, 255) : 0;
        auto *pixels = reinterpret_cast<QRgb *>(line);
        for (const Span &span : m_spans) {
            const Bytes levels = bytesOf(across<4>(span));
            QRgb pixel;
            // The lanes are in the source's byte order in memory, so copying them whole gives the
            // pixel in that same layout.
            std::memcpy(&pixel, &levels, sizeof pixel);
            *pixels++ = pixel | opaque;
        }
    } else if (m_channels == 3) {
        auto *pixels = reinterpret_cast<QRgb *>(line);
        for (const Span &span : m_spans) {
            const Bytes levels = bytesOf(across<3>(span));
            *pixels++ = qRgb(levels[0], levels[1], levels[2]);
        }
    } else {
        // A single channel has one float per pixel and is summed without vectors.
        const auto *sums = reinterpret_cast<const float *>(m_sums.data());
        for (const Span &span : m_spans) {
            float total = sums[span.first] * span.firstShare + sums[span.last] * span.lastShare;
            if (span.last > span.first + 1) {
                float inner = 0;
                for (quint32 x = span.first + 1; x < span.last; ++x)
                    inner += sums[x];
                total += inner * m_innerShare;
            }
            *line++ = uchar(qMin(total + 0.5f, 255.0f));
        }
    }
}
