/*
 * Builds inline attachments and works out the room each takes in a line. attachmentSize chooses
 * the size the content stands for, calculateContentSize shrinks that size into maxSize with its
 * proportions kept, and boxSize adds the margins, shrinking only when both the content and the
 * bound are positive. The destructor disposes of a view that was never given a parent.
 */
#include "TesseraAttributedLabelAttachment.h"

TesseraAttributedLabelAttachment::~TesseraAttributedLabelAttachment()
{
    // A view the label has adopted has the label as its parent and is left to it; deleteLater
    // defers the deletion to the event loop.
    if (QWidget *widget = view(); widget && !widget->parent())
        widget->deleteLater();
}

std::shared_ptr<TesseraAttributedLabelAttachment>
TesseraAttributedLabelAttachment::attachmentWith(const Content &content, const TesseraEdgeInsets &margin,
                                                 qint32 alignment, const QSizeF &maxSize)
{
    auto attachment = std::make_shared<TesseraAttributedLabelAttachment>();
    attachment->m_content = content;
    attachment->m_margin = margin;
    attachment->m_alignment = alignment;
    attachment->m_maxSize = maxSize;
    return attachment;
}

QImage TesseraAttributedLabelAttachment::image() const
{
    const QImage *picture = std::get_if<QImage>(&m_content);
    // A null QImage held as content is reported as no picture, so attachmentSize falls through to
    // the view and then to zero.
    return picture && !picture->isNull() ? *picture : QImage();
}

QWidget *TesseraAttributedLabelAttachment::view() const
{
    const QPointer<QWidget> *widget = std::get_if<QPointer<QWidget>>(&m_content);
    return widget ? widget->data() : nullptr;
}

QString TesseraAttributedLabelAttachment::contentDescription() const
{
    // Only a valid QVariant content is described, by its text or else its type name; pictures,
    // views, empty content and an invalid QVariant all give "(null)".
    if (const QVariant *other = std::get_if<QVariant>(&m_content); other && other->isValid()) {
        const QString text = other->toString();
        return text.isEmpty() ? QString::fromLatin1(other->typeName()) : text;
    }
    return QStringLiteral("(null)");
}

QSizeF TesseraAttributedLabelAttachment::attachmentSize() const
{
    // A place size overrides the content's own size.
    if (m_placeSize.isValid())
        return m_placeSize;
    const QImage picture = image();
    if (!picture.isNull())
        return picture.deviceIndependentSize();
    if (QWidget *widget = view())
        return QSizeF(widget->size());
    return QSizeF(0, 0);
}

QSizeF TesseraAttributedLabelAttachment::calculateContentSize() const
{
    const QSizeF size = attachmentSize();
    const double w = size.width(), h = size.height();
    const double maxW = m_maxSize.width(), maxH = m_maxSize.height();
    // Content already inside the bound is returned as it is, so it is never enlarged.
    if (w <= maxW && h <= maxH)
        return size;
    // The ratios are only meaningful for positive sizes; boxSize calls this for those alone.
    if (w <= 0 || h <= 0 || maxW <= 0 || maxH <= 0)
        return size;
    // The wider side is the one bounded: 400x300 into 200x200 gives 400/300 > 1, so the result is
    // 200x150.
    if (w / h > maxW / maxH)
        return QSizeF(maxW, h * maxW / w);
    return QSizeF(w * maxH / h, maxH);
}

QSizeF TesseraAttributedLabelAttachment::boxSize() const
{
    const QSizeF content = attachmentSize();
    // An unset maxSize, which QSizeF leaves at -1 by -1, or an empty content skips scaling.
    const bool bounded = m_maxSize.width() > 0 && m_maxSize.height() > 0 && content.width() > 0 && content.height() > 0;
    const QSizeF size = bounded ? calculateContentSize() : content;
    return QSizeF(size.width() + m_margin.left + m_margin.right, size.height() + m_margin.top + m_margin.bottom);
}
