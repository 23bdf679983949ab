#pragma once

#include "ViewTag.h"

#include <QColor>
#include <QLabel>
#include <QStringList>

// A one- or many-line text label with the phone label's settings: font, text colour,
// alignment, number of lines (0 for any), background colour.
class Label : public QLabel
{
    Q_OBJECT
public:
    explicit Label(QWidget *parent = nullptr);
    Label(const QRectF &frame, QWidget *parent);

    void setTextColor(const QColor &color);
    QColor textColor() const { return m_textColor; }
    void setBackgroundColor(const QColor &color);
    void setNumberOfLines(int lines);
    // Lines of a many-line label break between words (the default) or at any character.
    enum class LineBreakMode { WordWrapping, CharWrapping };
    void setLineBreakMode(LineBreakMode mode);
    LineBreakMode lineBreakMode() const { return m_lineBreak; }
    int numberOfLines() const { return m_lines; }
    // Extra points between the lines of many-line plain text.
    void setLineSpacing(double spacing);
    double lineSpacing() const { return m_lineSpacing; }
    // The text as drawn: a one-line plain text that does not fit ends in "…"; any other text
    // is drawn as set.
    QString displayedText() const;
    // The lines as drawn: those of a many-line plain text that its frame holds whole (at least
    // the first, and no more than the number of lines), the last ending in "…" when text is
    // left over. A one-line label gives its displayed text.
    QStringList displayedLines() const;
    // The height of a line of many-line text: that of the phone's system font at the label's
    // size (its ascent and descent, 1.4 times the size), whatever the face drawn here.
    static double lineHeightForFont(const QFont &font);
    qint64 tag() const { return viewTag(this); }
    void setTag(qint64 tag) { setViewTag(this, tag); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool isRichText() const;
    struct ShownLine
    {
        QString text;    // as drawn
        double baseline; // from the top of the block of shown lines
    };
    // Many-line plain text laid out in the frame: the lines shown and their block's height.
    QList<ShownLine> shownLines(double *blockHeight) const;
    void paintRichText();

    QColor m_textColor = Qt::black;
    int m_lines = 1;
    LineBreakMode m_lineBreak = LineBreakMode::WordWrapping;
    double m_lineSpacing = 0;
};
