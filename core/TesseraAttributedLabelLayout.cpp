/*
 * Lays out an attributed string as lines, keeping each character's x within its line and its
 * advance in m_x and m_advance, which every later query and drawing reads. layout first takes each
 * span's font and measures every character, then splits the text into paragraphs, and breakLine
 * finds where each line ends. makeLine places the characters and builds one run per span, justify
 * spreads spare room, and lines are aligned and stacked until the height is full. truncatedTail
 * builds a new single-line layout, and drawLine paints a line's text runs at their kept positions.
 */
#include "TesseraAttributedLabelLayout.h"

#include <optional>

#include "Fonts.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {
// Default tab stops, every 28 points from the line's start.
constexpr double TabInterval = 28.0;
// Widths beyond this count as no bound: nothing is aligned against them.
constexpr double Unbounded = 1e9;
// Slack in width and height comparisons, so rounding in summed advances does not push a line that
// exactly fits onto the next line or out of the rectangle.
constexpr double Tolerance = 1e-6;

// LF, CR, the paragraph separator and NEL end a paragraph; layout counts CR followed by LF as one
// separator two characters long.
bool isParagraphEnd(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x2029 || c == 0x0085;
}

// U+2028 breaks the line but not the paragraph, so no paragraph spacing follows it.
bool isLineSeparator(char16_t c)
{
    return c == 0x2028;
}

// Characters that take no room and draw nothing: breaks, controls and an object-replacement
// character without an attachment.
bool isInvisible(char16_t c)
{
    // A tab is left out: it takes room, placed at the next stop.
    return isParagraphEnd(c) || isLineSeparator(c) || c == 0xFFFC || (c < 0x20 && c != u'\t') || c == 0x7F;
}

// White space that may hang past the line's end.
bool isHanging(char16_t c)
{
    if (c == u' ' || c == u'\t')
        return true;
    // Other space separators hang too, but not the no-break spaces U+00A0, U+2007 and U+202F.
    return c >= 0x80 && QChar::category(char32_t(c)) == QChar::Separator_Space && c != 0x00A0 && c != 0x2007
           && c != 0x202F;
}

bool isMark(char16_t c)
{
    const auto category = QChar::category(char32_t(c));
    // Marks join the character before them, so no break, cut or justifying room falls before one.
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
           || category == QChar::Mark_Enclosing;
}
}

// A font with kerning off, its metrics and a cache of its advances.
struct TesseraFontInfo
{
    explicit TesseraFontInfo(const QFont &requested)
        : font(withoutKerning(requested))
        , metrics(font)
        , ascent(metrics.ascent())
        , descent(metrics.descent())
    {
    }

    static QFont withoutKerning(QFont font)
    {
        // Kerning off makes each character's advance independent of its neighbours, which summing
        // advances one by one relies on.
        font.setKerning(false);
        return font;
    }

    double advance(char16_t c)
    {
        // BMP advances sit in 256 pages of 256 floats made on first use, with NaN marking one not
        // yet measured; U+4E2D, for example, goes to page 0x4E, slot 0x2D.
        auto &page = pages[c >> 8];
        if (!page) {
            page = std::make_unique<float[]>(256);
            std::fill_n(page.get(), 256, std::numeric_limits<float>::quiet_NaN());
        }
        float &value = page[c & 0xFF];
        if (std::isnan(value))
            value = float(metrics.horizontalAdvance(QChar(c)));
        return value;
    }

    double advance(char16_t high, char16_t low)
    {
        // A character beyond the BMP is measured as its whole pair and kept in a hash by code
        // point.
        const char32_t code = QChar::surrogateToUcs4(high, low);
        auto it = astral.constFind(code);
        if (it == astral.constEnd())
            it = astral.insert(code, metrics.horizontalAdvance(QString::fromUcs4(&code, 1)));
        return *it;
    }

    QFont font;
    QFontMetricsF metrics;
    double ascent;
    double descent;
    std::array<std::unique_ptr<float[]>, 256> pages;
    QHash<char32_t, double> astral;
};

namespace {
std::shared_ptr<TesseraFontInfo> fontInfo(const QFont &font)
{
    // Layout runs on the thread that owns the label; each thread keeps its own cache.
    thread_local QHash<QFont, std::shared_ptr<TesseraFontInfo>> cache;
    auto it = cache.constFind(font);
    if (it != cache.constEnd())
        return *it;
    // At 64 fonts the whole cache is emptied; layouts keep the infos they use alive through their
    // shared pointers.
    if (cache.size() >= 64)
        cache.clear();
    auto info = std::make_shared<TesseraFontInfo>(font);
    cache.insert(font, info);
    return info;
}
}

QFont TesseraAttributedLabelLayout::systemFont(double pointSize)
{
    return Fonts::system(pointSize);
}

QFont TesseraAttributedLabelLayout::defaultFont()
{
    static const QFont font = systemFont(12);
    return font;
}

double TesseraAttributedLabelLayout::pointSize(const QFont &font)
{
    return font.pixelSize() > 0 ? double(font.pixelSize()) : font.pointSizeF();
}

TesseraAttributedLabelLayout::TesseraAttributedLabelLayout(const TesseraAttributedString &string, const QSizeF &size,
                                                           qsizetype length)
    : m_string(string)
{
    // A length of zero, a negative one or one beyond the string lays out the whole string.
    const qsizetype limit = (length <= 0 || length > string.length()) ? string.length() : length;
    layout(size, limit, true);
}

TesseraAttributedLabelLayout TesseraAttributedLabelLayout::singleLine(const TesseraAttributedString &string)
{
    TesseraAttributedLabelLayout line;
    line.m_string = string;
    const double unbounded = std::numeric_limits<double>::max();
    // Unbounded and unwrapped: the whole string on one line, aligned left, since the width is
    // beyond Unbounded.
    line.layout(QSizeF(unbounded, unbounded), string.length(), false);
    return line;
}

QSizeF TesseraAttributedLabelLayout::suggestFrameSize(const TesseraAttributedString &string, qsizetype length,
                                                      const QSizeF &constraints)
{
    return TesseraAttributedLabelLayout(string, constraints, length).usedSize();
}

QSizeF TesseraAttributedLabelLayout::usedSize() const
{
    // Width is the widest line less its trailing white space; height runs to the last line's
    // baseline plus its descent, which is that line's bottom.
    double width = 0;
    for (const Line &line : m_lines)
        width = std::max(width, line.width - line.trailingWhitespaceWidth);
    const double height = m_lines.isEmpty() ? 0.0 : m_lines.last().origin.y() + m_lines.last().descent;
    return QSizeF(width, height);
}

void TesseraAttributedLabelLayout::prepareFonts()
{
    const auto &spans = m_string.spans();
    m_spanFonts.resize(size_t(spans.size()));
    // A copy: the font of a span without one is a temporary.
    std::optional<QFont> previous;
    for (qsizetype i = 0; i < spans.size(); ++i) {
        const TesseraTextAttributes &attributes = spans.at(i).attributes;
        // Spans without a font use the 12-point system default.
        const QFont font = attributes.font ? *attributes.font : defaultFont();
        // Neighbouring spans mostly share their font.
        if (previous && *previous == font)
            m_spanFonts[size_t(i)] = m_spanFonts[size_t(i - 1)];
        else
            m_spanFonts[size_t(i)] = fontInfo(font);
        previous = font;
    }
}

// A negative advance marks a tab, whose width depends on where it starts: at x = 30 the stop is 28
// × (floor(30/28) + 1) = 56, so the tab takes 26. At x = 28 it takes a whole 28, and Tolerance
// lets an x just below 28 from rounding count as on that stop.
double TesseraAttributedLabelLayout::advanceAt(qsizetype index, double x) const
{
    const double advance = m_advance[size_t(index)];
    if (advance >= 0)
        return advance;
    // A tab reaches the next stop.
    return TabInterval * (std::floor(x / TabInterval + Tolerance) + 1) - x;
}

// Computed once per layout and kept; there is one flag per index up to text.size() inclusive, so
// the string's end counts too.
const std::vector<bool> &TesseraAttributedLabelLayout::breakOpportunities()
{
    if (m_breaksReady)
        return m_breaks;
    const QString &text = m_string.string();
    m_breaks.assign(size_t(text.size()) + 1, false);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    for (qsizetype p = finder.toNextBoundary(); p >= 0; p = finder.toNextBoundary())
        m_breaks[size_t(p)] = true;
    // An attachment may stand at the start or end of a line whatever its character is.
    for (const auto &span : m_string.spans()) {
        if (span.attributes.runDelegate) {
            // Both edges and every position inside an attachment's span allow a break.
            for (qsizetype i = span.start; i <= span.start + span.length; ++i)
                m_breaks[size_t(i)] = true;
        }
    }
    m_breaksReady = true;
    return m_breaks;
}

// Returns where the next line starts. Mode 0 breaks at line-break opportunities, mode 1 between
// clusters, and every other mode keeps the paragraph whole. Hanging white space does not count
// against the width, so trailing spaces stay on the line they end. Example with 10-point
// characters and width 35, "aa bb": at the first "b" the visible width is 40 > 35, so the line
// breaks at the opportunity before it, index 3.
qsizetype TesseraAttributedLabelLayout::breakLine(qsizetype start, qsizetype end, double width, quint8 mode)
{
    // Clipping and the truncating modes keep a paragraph on one line.
    if (mode != 0 && mode != 1)
        return end;
    const QString &text = m_string.string();
    const auto clusterStart = [&text, start](qsizetype i) {
        const char16_t c = text.at(i).unicode();
        return i == start || (!QChar::isLowSurrogate(c) && !isMark(c));
    };
    const std::vector<bool> *breaks = mode == 0 ? &breakOpportunities() : nullptr;
    double x = 0;
    double visible = 0;
    qsizetype lastBreak = -1;
    for (qsizetype i = start; i < end; ++i) {
        // A break at the line's own start would make an empty line.
        if (i > start && (breaks ? (*breaks)[size_t(i)] : clusterStart(i)))
            lastBreak = i;
        x += advanceAt(i, x);
        if (!isHanging(text.at(i).unicode()))
            visible = x;
        // The first character stays even when it alone is wider than the line.
        if (visible > width + Tolerance && i > start) {
            if (lastBreak > start)
                return lastBreak;
            // A word wider than the line is broken between its characters.
            qsizetype cut = i;
            while (cut > start && !clusterStart(cut))
                --cut;
            // With no cluster start after start, the line takes everything up to i, so every line
            // holds at least one character and layout always moves on.
            return cut > start ? cut : i + 1;
        }
    }
    return end;
}

TesseraAttributedLabelLayout::Line TesseraAttributedLabelLayout::makeLine(qsizetype start, qsizetype end)
{
    const QString &text = m_string.string();
    Line line;
    line.location = start;
    line.length = end - start;
    // Positions restart at 0 on each line, and tabs are resolved here, where their x is known.
    double x = 0;
    double visible = 0;
    for (qsizetype i = start; i < end; ++i) {
        const char16_t c = text.at(i).unicode();
        if (QChar::isLowSurrogate(c) && i > start && QChar::isHighSurrogate(text.at(i - 1).unicode())) {
            // The pair's advance went to its first half.
            m_x[size_t(i)] = m_x[size_t(i - 1)];
            m_advance[size_t(i)] = 0;
            continue;
        }
        m_x[size_t(i)] = x;
        const double advance = advanceAt(i, x);
        m_advance[size_t(i)] = advance;
        x += advance;
        // An attachment stands on an invisible character but is content all the same.
        if (!isHanging(c) && (!isInvisible(c) || advance > 0))
            visible = x;
    }
    // Trailing white space is whatever follows the last content: "ab  " in 10-point characters
    // gives width 40 with 20 trailing.
    line.width = x;
    line.trailingWhitespaceWidth = x - visible;

    const auto &spans = m_string.spans();
    line.ascent = -std::numeric_limits<double>::infinity();
    line.descent = -std::numeric_limits<double>::infinity();
    // Spans are walked from the one holding start until one begins at or after end; each overlap
    // becomes a run.
    for (qsizetype s = m_string.spanIndexAt(start); s >= 0 && s < spans.size(); ++s) {
        const auto &span = spans.at(s);
        if (span.start >= end)
            break;
        Run run;
        run.location = std::max(span.start, start);
        run.length = std::min(span.start + span.length, end) - run.location;
        run.span = s;
        run.x = m_x[size_t(run.location)];
        const qsizetype runEnd = run.location + run.length;
        // A run reaches the next run's x or the line's end, so a tab placed in it counts in its
        // width.
        run.width = (runEnd < end ? m_x[size_t(runEnd)] : x) - run.x;
        if (span.attributes.runDelegate) {
            run.runDelegate = span.attributes.runDelegate;
            run.ascent = run.runDelegate->ascent();
            run.descent = run.runDelegate->descent();
        } else {
            run.ascent = m_spanFonts[size_t(s)]->ascent;
            run.descent = m_spanFonts[size_t(s)]->descent;
        }
        line.ascent = std::max(line.ascent, run.ascent);
        line.descent = std::max(line.descent, run.descent);
        line.runs.append(run);
    }
    // A line with no span over it would keep -infinity metrics; it gets zero height instead.
    if (line.runs.isEmpty())
        line.ascent = line.descent = 0;
    return line;
}

void TesseraAttributedLabelLayout::justify(Line &line, double width)
{
    // The spare room is measured against the visible width, so trailing white space gets none.
    const double extra = width - (line.width - line.trailingWhitespaceWidth);
    if (extra <= Tolerance)
        return;
    const QString &text = m_string.string();
    const qsizetype end = line.location + line.length;
    const auto isContent = [&](qsizetype i) {
        const char16_t c = text.at(i).unicode();
        return !isHanging(c) && (!isInvisible(c) || m_advance[size_t(i)] > 0);
    };
    // Trailing characters that are not content are left out, so no room goes after the last word.
    qsizetype contentEnd = end;
    while (contentEnd > line.location && !isContent(contentEnd - 1))
        --contentEnd;
    // The room goes after each space inside the text, else after each character but the last.
    std::vector<qsizetype> gaps;
    for (qsizetype i = line.location; i + 1 < contentEnd; ++i) {
        if (isHanging(text.at(i).unicode()))
            gaps.push_back(i);
    }
    // With no inner space, the room goes before each following cluster start, so pairs and marks
    // stay whole.
    if (gaps.empty()) {
        for (qsizetype i = line.location; i + 1 < contentEnd; ++i) {
            const char16_t next = text.at(i + 1).unicode();
            if (!QChar::isLowSurrogate(next) && !isMark(next))
                gaps.push_back(i);
        }
    }
    if (gaps.empty())
        return;
    // For example, 30 points of room over 3 gaps gives 10 each: characters after the first gap
    // move 10, after the second 20, after the third 30.
    const double each = extra / double(gaps.size());
    double shift = 0;
    size_t g = 0;
    for (qsizetype i = line.location; i < end; ++i) {
        // Each character moves by the room of all gaps before it.
        m_x[size_t(i)] += shift;
        if (g < gaps.size() && gaps[g] == i) {
            m_advance[size_t(i)] += each;
            shift += each;
            ++g;
        }
    }
    // The line grows by all the room added; its trailing white space width stays as it was.
    line.width += shift;
    for (Run &run : line.runs) {
        const qsizetype runEnd = run.location + run.length;
        run.x = m_x[size_t(run.location)];
        // Runs are measured again from the shifted positions.
        run.width = (runEnd < end ? m_x[size_t(runEnd)] : line.width) - run.x;
    }
    // drawLine reads this to place a justified line's clusters one by one.
    line.justified = true;
}

void TesseraAttributedLabelLayout::layout(const QSizeF &size, qsizetype limit, bool wrap)
{
    const QString &text = m_string.string();
    // Positions and advances cover only the first limit characters; nothing past limit is laid
    // out.
    m_x.assign(size_t(limit), 0.0);
    m_advance.assign(size_t(limit), 0.0);
    prepareFonts();
    const auto &spans = m_string.spans();
    for (qsizetype s = 0; s < spans.size() && spans.at(s).start < limit; ++s) {
        const auto &span = spans.at(s);
        const qsizetype end = std::min(span.start + span.length, limit);
        if (span.attributes.runDelegate) {
            // Every character of an attachment's span takes the attachment's full width.
            const double width = span.attributes.runDelegate->width();
            for (qsizetype i = span.start; i < end; ++i)
                m_advance[size_t(i)] = width;
            continue;
        }
        TesseraFontInfo &font = *m_spanFonts[size_t(s)];
        for (qsizetype i = span.start; i < end; ++i) {
            const char16_t c = text.at(i).unicode();
            // -1 marks a tab for advanceAt; a low surrogate after its high half gets 0, and the
            // loop skips past it.
            if (c == u'\t')
                m_advance[size_t(i)] = -1; // placed at layout time
            else if (isInvisible(c))
                m_advance[size_t(i)] = 0;
            else if (QChar::isHighSurrogate(c) && i + 1 < end && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
                m_advance[size_t(i)] = font.advance(c, text.at(i + 1).unicode());
                m_advance[size_t(++i)] = 0;
            } else
                m_advance[size_t(i)] = font.advance(c);
        }
    }

    const double width = size.width();
    const double height = size.height();
    double previousBottom = 0;
    double spacingAfterPrevious = 0;
    bool first = true;
    qsizetype pos = 0;
    while (pos < limit) {
        qsizetype paragraphEnd = pos;
        qsizetype separator = 0;
        bool endsParagraph = false;
        // Wrapping ends a paragraph at the next paragraph end or line separator; without it the
        // whole text is one paragraph, and mode 2 keeps it on one line.
        if (wrap) {
            while (paragraphEnd < limit && !isParagraphEnd(text.at(paragraphEnd).unicode())
                   && !isLineSeparator(text.at(paragraphEnd).unicode()))
                ++paragraphEnd;
            if (paragraphEnd < limit) {
                // CR LF is one separator of two characters, so it makes no empty paragraph between
                // them.
                const bool crlf = text.at(paragraphEnd) == u'\r' && paragraphEnd + 1 < limit
                                  && text.at(paragraphEnd + 1) == u'\n';
                separator = crlf ? 2 : 1;
                endsParagraph = !isLineSeparator(text.at(paragraphEnd).unicode());
            }
        } else {
            paragraphEnd = limit;
        }
        // The paragraph's style comes from its first character's attributes, with defaults when
        // that character has none.
        const TesseraParagraphStyle style = m_string.attributesAt(pos).paragraphStyle.value_or(TesseraParagraphStyle{});
        const quint8 mode = wrap ? style.lineBreakMode : 2;
        // The gap between lines is the minimum spacing, never negative, capped by the maximum when
        // one is set.
        double gap = std::max(0.0, style.minimumLineSpacing);
        if (style.maximumLineSpacing > 0)
            gap = std::min(gap, style.maximumLineSpacing);

        qsizetype start = pos;
        do {
            // An empty paragraph still makes one line, holding only its separator, so blank lines
            // take height.
            const qsizetype breakAt = start < paragraphEnd ? breakLine(start, paragraphEnd, width, mode) : paragraphEnd;
            const bool last = breakAt >= paragraphEnd;
            // A paragraph's last line takes in the separator characters, so they belong to some
            // line.
            const qsizetype lineEnd = last ? paragraphEnd + separator : breakAt;
            Line line = makeLine(start, lineEnd);
            // Justified text fills every line but the last of its paragraph.
            if (style.alignment == 3 && !last && width < Unbounded)
                justify(line, width);

            const double visible = line.width - line.trailingWhitespaceWidth;
            double offset = 0;
            // Alignment 1 is right and 2 is centred, and anything else stays left; it applies only
            // against a bounded width.
            if (width < Unbounded) {
                if (style.alignment == 1)
                    offset = width - visible;
                else if (style.alignment == 2)
                    offset = (width - visible) / 2;
            }
            // The minimum line height puts its extra above the text: ascent 11 and descent 3 with
            // a minimum of 20 give a baseline at top + 6 + 11 = top + 17 and a bottom at top + 20.
            const double natural = line.ascent + line.descent;
            const double lineHeight = std::max(natural, style.minimumLineHeight);
            const double top = first ? 0.0 : previousBottom + gap + spacingAfterPrevious;
            // Extra height from the minimum line height lies above the text.
            const double baseline = top + (lineHeight - natural) + line.ascent;
            const double bottom = top + lineHeight;
            // The first line that does not fit ends layout, with no partial line, so usedSize
            // never exceeds the height given.
            if (bottom > height + Tolerance)
                return; // the rectangle is full
            // A line wider than the width gets a negative offset, which is held at 0 so it starts
            // at the left edge.
            line.origin = QPointF(std::max(0.0, offset), baseline);
            m_lines.append(line);
            previousBottom = bottom;
            // Paragraph spacing follows only a paragraph's last line, and only when a paragraph
            // end, not a line separator, closes it.
            spacingAfterPrevious = (last && endsParagraph) ? std::max(0.0, style.paragraphSpacing) : 0.0;
            first = false;
            start = lineEnd;
        } while (start < paragraphEnd);
        // The next paragraph begins after the separator characters.
        pos = paragraphEnd + separator;
    }
}

qsizetype TesseraAttributedLabelLayout::stringIndexForPosition(qsizetype lineIndex, double x) const
{
    if (lineIndex < 0 || lineIndex >= m_lines.size())
        return -1;
    const Line &line = m_lines.at(lineIndex);
    if (line.length == 0)
        return line.location;
    const auto first = m_x.begin() + line.location;
    const auto last = first + line.length;
    // The last character starting at or before x, then back over zero-width halves of pairs.
    auto it = std::upper_bound(first, last, x);
    // x is in line coordinates, and upper_bound finds the last character starting at or before it;
    // an x before the first gives the line's start. Positions within a line never decrease,
    // because advances are never negative.
    qsizetype index = it == first ? line.location : qsizetype(it - m_x.begin()) - 1;
    // A low surrogate shares its high half's x, so the index falls back onto the pair's first
    // half.
    while (index > line.location && m_advance[size_t(index)] == 0 && m_x[size_t(index)] == m_x[size_t(index - 1)]
           && QChar::isLowSurrogate(m_string.string().at(index).unicode()))
        --index;
    return index;
}

double TesseraAttributedLabelLayout::offsetForStringIndex(qsizetype lineIndex, qsizetype index) const
{
    if (lineIndex < 0 || lineIndex >= m_lines.size())
        return 0;
    const Line &line = m_lines.at(lineIndex);
    // Indices at or before the line's start give 0, and those at or past its end give the line's
    // full width.
    if (index <= line.location)
        return 0;
    if (index >= line.location + line.length)
        return line.width;
    return m_x[size_t(index)];
}

std::optional<TesseraAttributedLabelLayout>
TesseraAttributedLabelLayout::truncatedTail(double width, const TesseraAttributedString &token) const
{
    // An empty layout, or one whose first line fits, is returned as it is.
    if (m_lines.isEmpty())
        return *this;
    const Line &line = m_lines.first();
    if (line.width - line.trailingWhitespaceWidth <= width + Tolerance)
        return *this;
    // When the token alone is wider than the width, no truncation can fit.
    const double tokenWidth = singleLine(token).usedSize().width();
    if (tokenWidth > width + Tolerance)
        return std::nullopt;
    // The longest start of the line that leaves room for the token, cut between characters.
    const QString &text = m_string.string();
    qsizetype keep = 0;
    for (qsizetype i = line.location; i < line.location + line.length; ++i) {
        const char16_t c = text.at(i).unicode();
        if (QChar::isLowSurrogate(c) || isMark(c))
            continue;
        // Only cluster starts are tested; a cluster is kept when its first character ends within
        // width less the token, and keep then moves past its low halves and marks. For example,
        // width 100 and token 20 keep characters ending by 80.
        if (m_x[size_t(i)] + m_advance[size_t(i)] > width - tokenWidth + Tolerance)
            break;
        keep = i + 1;
        while (keep < line.location + line.length
               && (QChar::isLowSurrogate(text.at(keep).unicode()) || isMark(text.at(keep).unicode())))
            ++keep;
    }
    // The kept text plus the token is laid out again as one line.
    TesseraAttributedString truncated = m_string.attributedSubstring(0, keep);
    truncated.append(token);
    return singleLine(truncated);
}

void TesseraAttributedLabelLayout::drawLine(QPainter &painter, qsizetype lineIndex, const QPointF &origin) const
{
    if (lineIndex < 0 || lineIndex >= m_lines.size())
        return;
    const Line &line = m_lines.at(lineIndex);
    const QString &text = m_string.string();
    for (const Run &run : line.runs) {
        // Attachments are not drawn here.
        if (run.runDelegate)
            continue;
        const TesseraTextAttributes &attributes = m_string.spans().at(run.span).attributes;
        QFont font = m_spanFonts[size_t(run.span)]->font;
        // The underline shows when the style's low byte is nonzero.
        if (attributes.underlineStyle && (*attributes.underlineStyle & 0xFF) != 0)
            font.setUnderline(true);
        painter.setFont(font);
        // Text without a valid colour is drawn black.
        painter.setPen(attributes.foregroundColor.isValid() ? attributes.foregroundColor : QColor(Qt::black));
        const qsizetype end = run.location + run.length;
        qsizetype i = run.location;
        while (i < end) {
            const char16_t c = text.at(i).unicode();
            // Tabs and invisible characters draw nothing; their room is already in the positions.
            if (c == u'\t' || isInvisible(c)) {
                ++i;
                continue;
            }
            qsizetype j = i + 1;
            // A justified line's characters are placed one by one; a cluster stays whole.
            while (j < end && text.at(j) != u'\t' && !isInvisible(text.at(j).unicode())
                   && (!line.justified || QChar::isLowSurrogate(text.at(j).unicode()) || isMark(text.at(j).unicode())))
                ++j;
            // Each stretch is drawn from its first character's kept x, with origin.y as the
            // baseline.
            painter.drawText(QPointF(origin.x() + m_x[size_t(i)], origin.y()), text.mid(i, j - i));
            i = j;
        }
    }
}
