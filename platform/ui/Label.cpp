#include "Label.h"

#include "Geometry.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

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
    if (m_lineBreak != LineBreakMode::CharWrapping) {
        QLabel::paintEvent(event);
        return;
    }
    // Breaking at any character: the text is laid out here, centred vertically as a label's
    // text is, cut at the frame's bottom.
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(font());
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAnywhere);
    document.setDefaultTextOption(option);
    if (isRichText())
        document.setHtml(text());
    else
        document.setPlainText(text());
    document.setTextWidth(contentsRect().width());
    // Only whole lines are shown, as many as the frame holds (and no more than the number of
    // lines allowed), at least the first; the lines shown are centred vertically.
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
