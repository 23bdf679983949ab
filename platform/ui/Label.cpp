#include "Label.h"

#include "Geometry.h"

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
