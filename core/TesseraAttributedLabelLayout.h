#pragma once

#include "TesseraAttributedString.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
struct TesseraFontInfo;

// The label's text engine: breaks attributed text into lines within a width, places the lines
// from the top of a rectangle, keeps the runs of each line (a stretch of one set of attributes
// or one attachment) and draws them. Line break opportunities follow the Unicode line-breaking
// rules (Chinese breaks between characters); advances come from the fonts with kerning off,
// so what is measured is exactly what is drawn.
class TesseraAttributedLabelLayout
{
public:
    struct Run
    {
        qsizetype location = 0;
        qsizetype length = 0;
        double x = 0;     // offset of the run's first character from the line origin
        double width = 0;
        double ascent = 0;  // above the baseline
        double descent = 0; // below the baseline, positive
        qsizetype span = -1; // the laid-out string's span that holds the run's attributes
        std::shared_ptr<const TesseraRunDelegate> runDelegate; // set for attachments

        TesseraRange range() const { return TesseraRange{quint64(location), quint64(length)}; }
    };

    struct Line
    {
        qsizetype location = 0;
        qsizetype length = 0;
        QPointF origin;     // x from the rectangle's left edge, baseline y from its top edge
        double width = 0;   // typographic width, trailing white space included
        double trailingWhitespaceWidth = 0;
        double ascent = 0;
        double descent = 0;
        bool justified = false; // stretched to the width: its characters stand apart
        QList<Run> runs;

        TesseraRange range() const { return TesseraRange{quint64(location), quint64(length)}; }
    };

    // Lays out the characters from 0 over `length` (0: the whole string) from the top of a
    // rectangle of that size: the lines that fit, in order.
    TesseraAttributedLabelLayout(const TesseraAttributedString &string, const QSizeF &size, qsizetype length = 0);
    // The whole string on one line, unwrapped.
    static TesseraAttributedLabelLayout singleLine(const TesseraAttributedString &string);
    // The size the characters from 0 over `length` (0: all) need within the constraints: the
    // widest line without its trailing white space, and the bottom of the last line that fits.
    static QSizeF suggestFrameSize(const TesseraAttributedString &string, qsizetype length, const QSizeF &constraints);

    const TesseraAttributedString &string() const { return m_string; }
    const QList<Line> &lines() const { return m_lines; }
    QSizeF usedSize() const;

    // The character under the x offset from the line's origin (the first or last character of
    // the line beyond its ends).
    qsizetype stringIndexForPosition(qsizetype line, double x) const;
    // The offset of a character from the line's origin; the line's width past its end.
    double offsetForStringIndex(qsizetype line, qsizetype index) const;

    // This one-line layout cut at its end to fit the width, with the token after what is left;
    // the line itself when it fits; nothing when not even the token fits.
    std::optional<TesseraAttributedLabelLayout> truncatedTail(double width, const TesseraAttributedString &token) const;

    // Draws the text of a line with its baseline origin at the point; attachments are left to
    // the caller.
    void drawLine(QPainter &painter, qsizetype line, const QPointF &origin) const;

    // The phone's system font at a size (the label's initial font), and the 12-point one that
    // text carrying no font is laid out in.
    static QFont systemFont(double pointSize);
    static QFont defaultFont();
    // Point size of a font (its pixel size: one point is one logical pixel here).
    static double pointSize(const QFont &font);

private:
    TesseraAttributedLabelLayout() = default;
    void layout(const QSizeF &size, qsizetype limit, bool wrap);
    qsizetype breakLine(qsizetype start, qsizetype end, double width, quint8 mode);
    // Fills positions and runs of the characters [start, end) and returns the line.
    Line makeLine(qsizetype start, qsizetype end);
    // Spreads the room left in the line over its spaces, or between its characters when it has
    // none, so that it fills the width.
    void justify(Line &line, double width);
    void prepareFonts();
    double advanceAt(qsizetype index, double x) const;
    const std::vector<bool> &breakOpportunities();

    TesseraAttributedString m_string;
    QList<Line> m_lines;
    std::vector<double> m_x;        // per character: offset from its line's origin
    std::vector<double> m_advance;  // per character
    std::vector<std::shared_ptr<TesseraFontInfo>> m_spanFonts; // per span
    std::vector<bool> m_breaks;     // per position: a line may end before it
    bool m_breaksReady = false;
};
