#pragma once

#include <QImage>
#include <QSize>

#include <vector>

// Averages rows of pixels into a smaller picture: each of its pixels is the mean of the area
// of the source it covers, the source pixels on the area's edges counted by the share of them
// inside it (a box filter, as Qt's smooth scaling shrinks). Each source row is weighed down into
// the sums of the target row it lies in (and of the next, for the part of it below that row's
// edge); once a target row's sums are whole, they are weighed across into its pixels, so that
// the work across is done once a target row rather than once a source row. The shares are exact
// fractions, taken as floats. Rows are of one byte a pixel (grey), of three (red, green, blue,
// made RGB32) or of four (32-bit pixels, taken channel by channel as they lie in memory); pixels
// with alpha come premultiplied, or straight, when each colour is weighed by its alpha as it is
// summed (the picture made is premultiplied either way).
class BoxShrinker
{
public:
    BoxShrinker(const QSize &source, const QSize &target, int channels, bool straightAlpha, QImage::Format format);

    bool ready() const { return !m_image.isNull(); }
    // The next row of the source.
    void take(const uchar *row);
    QImage finish() { return m_row == m_image.height() ? m_image : QImage(); }

    // Four floats worked on at once: one register of the processor's vector unit.
    using Floats = float __attribute__((vector_size(16)));

private:
    // The source pixels a target pixel covers, the first and last in part, and the share of the
    // target pixel that each of them and each pixel between them makes.
    struct Span
    {
        quint32 first;
        quint32 last;
        float firstShare;
        float lastShare;
    };

    // Adds the row, weighed, to the sums (or starts them with it, the first row of a target
    // row).
    void add(const uchar *row, float weight);
    // Channel by channel, sixteen at a time, then four.
    template <bool Fresh>
    void addLevels(const uchar *row, float weight);
    // 32-bit pixels with straight alpha: each colour weighed by its alpha, and the alpha by 255
    // so that all four are that much too large alike. The products are whole numbers, none of a
    // colour above its alpha's, and every later step is the same for all four: no colour of the
    // premultiplied picture can come out above its alpha.
    template <bool Fresh>
    void addStraight(const uchar *row, float weight);
    // The sums of the source row's pixels a span covers, weighed by their shares.
    template <int Channels>
    Floats across(const Span &span) const;
    void emitRow();

    QSize m_source;
    int m_channels;
    bool m_straightAlpha;
    QImage m_image;
    std::vector<Span> m_spans;
    float m_innerShare = 0;
    float m_downUnit = 0;
    std::vector<Floats> m_sums;
    bool m_fresh = true;
    qint64 m_y = 0;
    int m_row = 0;
};
