#pragma once

#include "ViewTag.h"

#include <QColor>
#include <QLabel>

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
    // The text as drawn: a one-line plain text that does not fit ends in "…"; any other text
    // is drawn as set.
    QString displayedText() const;
    qint64 tag() const { return viewTag(this); }
    void setTag(qint64 tag) { setViewTag(this, tag); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool isRichText() const;

    QColor m_textColor = Qt::black;
    int m_lines = 1;
    LineBreakMode m_lineBreak = LineBreakMode::WordWrapping;
};
