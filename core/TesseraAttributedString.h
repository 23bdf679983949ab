#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class TesseraAttributedLabelAttachment;

// A range of UTF-16 units, as the label's links and lines count them.
struct TesseraRange
{
    quint64 location = 0;
    quint64 length = 0;

    quint64 end() const { return location + length; }
    bool contains(quint64 index) const { return index >= location && index - location < length; }
    // True when the two ranges share at least one unit (an empty range shares none).
    bool intersects(const TesseraRange &other) const
    {
        return length > 0 && other.length > 0 && location < other.end() && other.location < end();
    }
    bool operator==(const TesseraRange &) const = default;
};

// How a paragraph is laid out: alignment and line break mode take the text engine's values
// (alignment 0 left, 1 right, 2 centre, 3 justified, 4 natural; break mode 0 word wrap,
// 1 character wrap, 2 clip, 3 truncate head, 4 truncate tail, 5 truncate middle).
struct TesseraParagraphStyle
{
    quint8 alignment = 0;
    quint8 lineBreakMode = 0;
    double minimumLineSpacing = 0;
    double maximumLineSpacing = 0;
    double paragraphSpacing = 0;
    double minimumLineHeight = 0;

    bool operator==(const TesseraParagraphStyle &) const = default;
};

// Stands in the text for an inline attachment: gives its character the attachment's box metrics.
// It refers to the attachment without owning it; the label's attachment list owns it.
struct TesseraRunDelegate
{
    using Metric = double (*)(const TesseraAttributedLabelAttachment &);

    std::weak_ptr<TesseraAttributedLabelAttachment> attachment;
    Metric getAscent = nullptr;
    Metric getDescent = nullptr;
    Metric getWidth = nullptr;

    // An attachment that has gone away takes no room.
    double ascent() const;
    double descent() const;
    double width() const;
};

// The attributes one stretch of text carries. An absent value means the text engine's default
// (its default font, black, no underline, the default paragraph style).
struct TesseraTextAttributes
{
    std::optional<QFont> font;
    QColor foregroundColor;                 // invalid: none
    std::optional<qint32> underlineStyle;   // style OR modifier; 0 none, 1 single
    std::optional<TesseraParagraphStyle> paragraphStyle;
    std::shared_ptr<const TesseraRunDelegate> runDelegate;

    bool operator==(const TesseraTextAttributes &other) const;
};

// Text with attributes over ranges: the label's content. The stretches (spans) cover the whole
// text without gaps; an empty text has none.
class TesseraAttributedString
{
public:
    struct Span
    {
        qsizetype start = 0;
        qsizetype length = 0;
        TesseraTextAttributes attributes;
    };

    TesseraAttributedString() = default;
    explicit TesseraAttributedString(const QString &text, const TesseraTextAttributes &attributes = {});

    const QString &string() const { return m_text; }
    qsizetype length() const { return m_text.size(); }
    bool isEmpty() const { return m_text.isEmpty(); }
    const QList<Span> &spans() const { return m_spans; }

    void append(const TesseraAttributedString &other);
    // The attributes at the index; the effective range, when asked for, is that of its span.
    TesseraTextAttributes attributesAt(qsizetype index, TesseraRange *effectiveRange = nullptr) const;
    // The index of the span holding the index (-1 outside the text).
    qsizetype spanIndexAt(qsizetype index) const;
    TesseraAttributedString attributedSubstring(qsizetype start, qsizetype length) const;

    // Changes the attributes over the range (clipped to the text), splitting spans at its ends.
    void editAttributes(const TesseraRange &range, const std::function<void(TesseraTextAttributes &)> &edit);

    // The text-engine attribute writers the label uses; the first form of each covers the whole text.
    void setTextColor(const QColor &color);
    void setTextColorRange(const QColor &color, const TesseraRange &range);
    void setFont(const QFont &font);
    void setFontRange(const QFont &font, const TesseraRange &range);
    void setUnderlineStyleModifier(qint32 style, qint32 modifier);
    void setUnderlineStyleModifierRange(qint32 style, qint32 modifier, const TesseraRange &range);

private:
    // Makes a span boundary at the index and returns the index of the span starting there.
    qsizetype splitAt(qsizetype index);

    QString m_text;
    QList<Span> m_spans;
};
