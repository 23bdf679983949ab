#include "Label.h"

#include "Geometry.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <cmath>

Label::Label(QWidget *parent)
    : QLabel(parent)
{
    setTextColor(Qt::black);
    // A label takes no touches: they reach the views beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

Label::Label(const QRectF &frame, QWidget *parent)
    : Label(parent)
{
    setFrame(this, frame);
}

void Label::setTextColor(const QColor &color)
{
    m_textColor = color;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    // Inside a button a label draws with the button's text role.
    p.setColor(QPalette::ButtonText, color);
    setPalette(p);
}

void Label::setBackgroundColor(const QColor &color)
{
    setAutoFillBackground(color.isValid() && color.alpha() > 0);
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
}

void Label::setNumberOfLines(int lines)
{
    m_lines = lines;
    setWordWrap(lines != 1);
}

void Label::setLineBreakMode(LineBreakMode mode)
{
    m_lineBreak = mode;
    update();
}

void Label::setLineSpacing(double spacing)
{
    m_lineSpacing = spacing;
    update();
}

bool Label::isRichText() const
{
    return textFormat() == Qt::RichText || (textFormat() == Qt::AutoText && Qt::mightBeRichText(text()));
}

QString Label::displayedText() const
{
    if (m_lines != 1 || isRichText())
        return text();
    const int room = contentsRect().width() - 2 * margin();
    return QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, room);
}

double Label::lineHeightForFont(const QFont &font)
{
    const double size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
    return 1.4 * size;
}

QList<Label::ShownLine> Label::shownLines(double *blockHeight) const
{
    const double width = contentsRect().width() - 2 * margin();
    const double room = contentsRect().height() - 2 * margin();
    const double lineHeight = lineHeightForFont(font());
    QString text = this->text();
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, font());
    QTextOption option;
    option.setWrapMode(m_lineBreak == LineBreakMode::CharWrapping ? QTextOption::WrapAnywhere : QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<QTextLine> lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(qMax(0.0, width));
        lines.append(line);
    }
    layout.endLayout();

    // Only whole lines, as many as the frame holds (and no more than the number of lines
    // allowed), at least the first.
    const double pitch = lineHeight + m_lineSpacing;
    qsizetype shown = qMax<qsizetype>(1, qsizetype(std::floor((room + 0.5 + m_lineSpacing) / pitch)));
    if (m_lines > 0)
        shown = qMin<qsizetype>(shown, m_lines);
    shown = qMin(shown, lines.size());
    QList<ShownLine> out;
    for (qsizetype i = 0; i < shown; ++i) {
        const QTextLine &line = lines.at(i);
        // Each line's glyphs centred in the phone's line box.
        const double baseline = i * pitch + (lineHeight - line.ascent() - line.descent()) / 2 + line.ascent();
        QString lineText = text.mid(line.textStart(), line.textLength());
        if (i == shown - 1 && shown < lines.size()) {
            // Text is left over: the last line ends in "…" in place of its last character.
            lineText.chop(1);
            lineText = QFontMetricsF(font()).elidedText(lineText + QChar(0x2026), Qt::ElideRight, width);
        }
        while (!lineText.isEmpty() && (lineText.back() == QChar::LineSeparator || lineText.back().isSpace()))
            lineText.chop(1);
        out.append({lineText, baseline});
    }
    if (blockHeight)
        *blockHeight = shown * lineHeight + qMax<qsizetype>(0, shown - 1) * m_lineSpacing;
    return out;
}

QStringList Label::displayedLines() const
{
    if (m_lines == 1)
        return {displayedText()};
    if (isRichText())
        return {text()};
    QStringList out;
    for (const ShownLine &line : shownLines(nullptr))
        out.append(line.text);
    return out;
}

void Label::paintEvent(QPaintEvent *event)
{
    if (m_lines == 1) {
        const QString shown = displayedText();
        if (shown == text()) {
            QLabel::paintEvent(event);
            return;
        }
        // Cut at the tail as a phone's label is, rather than clipped at both edges when
        // centred; placed in the frame as the label places any text.
        QPainter painter(this);
        const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
        style()->drawItemText(&painter, room, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                              isEnabled(), shown, foregroundRole());
        return;
    }
    if (isRichText()) {
        paintRichText();
        return;
    }
    // Many lines: laid out here with the phone's line height, the block of shown lines placed
    // vertically as the label's alignment asks (centred by default).
    double blockHeight = 0;
    const QList<ShownLine> lines = shownLines(&blockHeight);
    const QRectF room = QRectF(contentsRect()).adjusted(margin(), margin(), -margin(), -margin());
    double top = room.top() + (room.height() - blockHeight) / 2;
    if (alignment() & Qt::AlignTop)
        top = room.top();
    else if (alignment() & Qt::AlignBottom)
        top = room.bottom() - blockHeight;
    const Qt::Alignment horizontal = QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask;
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    const QFontMetricsF metrics(font());
    for (const ShownLine &line : lines) {
        const double advance = metrics.horizontalAdvance(line.text);
        double x = room.left();
        if (horizontal & Qt::AlignRight)
            x = room.right() - advance;
        else if (horizontal & Qt::AlignHCenter)
            x = room.left() + (room.width() - advance) / 2;
        painter.drawText(QPointF(x, top + line.baseline), line.text);
    }
}

void Label::paintRichText()
{
    // Rich text of many lines: laid out as a document, centred vertically as a label's text
    // is, showing only the whole lines the frame holds.
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(font());
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(m_lineBreak == LineBreakMode::CharWrapping ? QTextOption::WrapAnywhere : QTextOption::WordWrap);
    document.setDefaultTextOption(option);
    document.setHtml(text());
    document.setTextWidth(contentsRect().width());
    const double room = contentsRect().height();
    double shownHeight = 0;
    int shownLines = 0;
    bool full = false;
    for (QTextBlock block = document.begin(); block.isValid() && !full; block = block.next()) {
        const QTextLayout *layout = block.layout();
        const double top = document.documentLayout()->blockBoundingRect(block).top();
        for (int i = 0; layout && i < layout->lineCount(); ++i) {
            const double bottom = top + layout->lineAt(i).rect().bottom();
            full = (m_lines >= 1 && shownLines >= m_lines) || (shownLines > 0 && bottom > room + 0.5);
            if (full)
                break;
            shownHeight = bottom;
            ++shownLines;
        }
    }
    QPainter painter(this);
    const double spare = room - shownHeight;
    painter.translate(contentsRect().left(), contentsRect().top() + qMax(0.0, spare / 2));
    painter.setClipRect(QRectF(0, 0, contentsRect().width(), shownHeight));
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(QPalette::Text, m_textColor);
    document.documentLayout()->draw(&painter, context);
}
