/*
 * Implements attributed text as a string plus an ordered list of spans that cover it without gaps.
 * append shifts the other string's spans by the current length, and lookups binary-search the span
 * starts. Every attribute writer goes through editAttributes, which splits spans at the range ends
 * and edits only the spans between. Neighbouring spans with equal attributes are never merged.
 */
#include "TesseraAttributedString.h"

#include "TesseraAttributedLabelAttachment.h"

#include <algorithm>

double TesseraRunDelegate::ascent() const
{
    // Each metric is zero when the attachment is gone or its getter is not set.
    const auto target = attachment.lock();
    return target && getAscent ? getAscent(*target) : 0.0;
}

double TesseraRunDelegate::descent() const
{
    const auto target = attachment.lock();
    return target && getDescent ? getDescent(*target) : 0.0;
}

double TesseraRunDelegate::width() const
{
    const auto target = attachment.lock();
    return target && getWidth ? getWidth(*target) : 0.0;
}

bool TesseraTextAttributes::operator==(const TesseraTextAttributes &other) const
{
    // A colour compares by its value; two invalid colours are equal.
    const bool sameColor = foregroundColor.isValid() == other.foregroundColor.isValid()
                           && (!foregroundColor.isValid() || foregroundColor == other.foregroundColor);
    // Run delegates compare as shared pointers, so two delegates are equal only when they are the
    // same object.
    return font == other.font && sameColor && underlineStyle == other.underlineStyle
           && paragraphStyle == other.paragraphStyle && runDelegate == other.runDelegate;
}

TesseraAttributedString::TesseraAttributedString(const QString &text, const TesseraTextAttributes &attributes)
    : m_text(text)
{
    // An empty text gets no span, which keeps the rule that spans cover exactly the text.
    if (!m_text.isEmpty())
        m_spans.append(Span{0, m_text.size(), attributes});
}

void TesseraAttributedString::append(const TesseraAttributedString &other)
{
    if (other.isEmpty())
        return;
    // The other string's spans move by the current length. For example, "ab" plus "cd" with a span
    // at 0 gives that span a start of 2.
    const qsizetype shift = m_text.size();
    m_text += other.m_text;
    // No reserve here: reserving the exact size at every append defeats the list's growth and
    // made a long run of appends (thousands of pictures in one answer) copy the spans each time.
    for (const Span &span : other.m_spans)
        m_spans.append(Span{span.start + shift, span.length, span.attributes});
}

qsizetype TesseraAttributedString::spanIndexAt(qsizetype index) const
{
    // upper_bound finds the first span starting after the index, and the one before it holds the
    // index. For example, with starts 0, 5 and 9, index 7 stops at the span starting at 9
    // (position 2) and returns 1.
    if (index < 0 || index >= m_text.size())
        return -1;
    // The last span starting at or before the index.
    const auto it = std::upper_bound(m_spans.cbegin(), m_spans.cend(), index,
                                     [](qsizetype i, const Span &span) { return i < span.start; });
    return (it - m_spans.cbegin()) - 1;
}

TesseraTextAttributes TesseraAttributedString::attributesAt(qsizetype index, TesseraRange *effectiveRange) const
{
    const qsizetype i = spanIndexAt(index);
    if (i < 0) {
        if (effectiveRange)
            *effectiveRange = TesseraRange{};
        return {};
    }
    const Span &span = m_spans.at(i);
    if (effectiveRange)
        *effectiveRange = TesseraRange{quint64(span.start), quint64(span.length)};
    return span.attributes;
}

TesseraAttributedString TesseraAttributedString::attributedSubstring(qsizetype start, qsizetype length) const
{
    TesseraAttributedString result;
    // Start and length are clamped to the text. For example, start 10 with length 99 on a 12-unit
    // text gives start 10 and length 2. The spans are cut to this window and rebased to 0.
    start = std::clamp<qsizetype>(start, 0, m_text.size());
    length = std::clamp<qsizetype>(length, 0, m_text.size() - start);
    if (length == 0)
        return result;
    result.m_text = m_text.mid(start, length);
    const qsizetype end = start + length;
    // The loop starts at the span holding start and stops at the first span beginning at or past
    // the end.
    for (qsizetype i = spanIndexAt(start); i >= 0 && i < m_spans.size(); ++i) {
        const Span &span = m_spans.at(i);
        if (span.start >= end)
            break;
        const qsizetype from = std::max(span.start, start);
        const qsizetype to = std::min(span.start + span.length, end);
        result.m_spans.append(Span{from - start, to - from, span.attributes});
    }
    return result;
}

qsizetype TesseraAttributedString::splitAt(qsizetype index)
{
    // An index at or past the end returns the span count and splits nothing. Otherwise the span
    // holding the index is cut there unless a span already starts there. For example, a span
    // [0,10) cut at 4 becomes [0,4) and [4,10), and the index of the second is returned.
    if (index >= m_text.size())
        return m_spans.size();
    const qsizetype i = spanIndexAt(index);
    Span &span = m_spans[i];
    if (span.start == index)
        return i;
    Span tail{index, span.start + span.length - index, span.attributes};
    span.length = index - span.start;
    m_spans.insert(i + 1, tail);
    return i + 1;
}

void TesseraAttributedString::editAttributes(const TesseraRange &range,
                                             const std::function<void(TesseraTextAttributes &)> &edit)
{
    const quint64 size = quint64(m_text.size());
    // A range that starts at or past the text's end, or is empty, changes nothing. The end is
    // clipped to the text. For example, text of 10 with range {8,5} edits units 8 to 10.
    if (range.location >= size || range.length == 0)
        return;
    const qsizetype start = qsizetype(range.location);
    const qsizetype end = qsizetype(std::min(range.end(), size));
    const qsizetype first = splitAt(start);
    // The split at the end inserts only after first, so the index from the start split stays
    // valid.
    const qsizetype last = splitAt(end); // one past the last span inside the range
    for (qsizetype i = first; i < last; ++i)
        edit(m_spans[i].attributes);
}

void TesseraAttributedString::setTextColor(const QColor &color)
{
    setTextColorRange(color, TesseraRange{0, quint64(m_text.size())});
}

void TesseraAttributedString::setTextColorRange(const QColor &color, const TesseraRange &range)
{
    // An invalid colour is ignored, so this cannot clear a colour.
    if (!color.isValid())
        return;
    editAttributes(range, [&color](TesseraTextAttributes &attributes) { attributes.foregroundColor = color; });
}

void TesseraAttributedString::setFont(const QFont &font)
{
    setFontRange(font, TesseraRange{0, quint64(m_text.size())});
}

void TesseraAttributedString::setFontRange(const QFont &font, const TesseraRange &range)
{
    editAttributes(range, [&font](TesseraTextAttributes &attributes) { attributes.font = font; });
}

void TesseraAttributedString::setUnderlineStyleModifier(qint32 style, qint32 modifier)
{
    setUnderlineStyleModifierRange(style, modifier, TesseraRange{0, quint64(m_text.size())});
}

void TesseraAttributedString::setUnderlineStyleModifierRange(qint32 style, qint32 modifier, const TesseraRange &range)
{
    // Style and modifier are stored as one ORed value; for example, 1 | 0 stores 1.
    editAttributes(range, [value = style | modifier](TesseraTextAttributes &attributes) {
        attributes.underlineStyle = value;
    });
}
