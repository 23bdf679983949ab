#pragma once

#include <QImage>
#include <QPointer>
#include <QSizeF>
#include <QVariant>
#include <QWidget>
#include <memory>
#include <variant>

// Space around an attachment's content inside its box.
struct TesseraEdgeInsets
{
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    bool operator==(const TesseraEdgeInsets &) const = default;
};

// One picture or view standing inline in the label's text. The label keeps its attachments in
// a list; the text refers to them without owning them.
class TesseraAttributedLabelAttachment
{
public:
    // Vertical placement in the line.
    enum Alignment : qint32 { Top = 0, Centre = 1, Bottom = 2 };

    // A picture, a view, or anything else (which is drawn as nothing). A null picture counts
    // as a missing one.
    using Content = std::variant<std::monostate, QImage, QPointer<QWidget>, QVariant>;

    TesseraAttributedLabelAttachment() = default;
    // A view that never found a parent goes with its attachment.
    ~TesseraAttributedLabelAttachment();
    TesseraAttributedLabelAttachment(const TesseraAttributedLabelAttachment &) = delete;
    TesseraAttributedLabelAttachment &operator=(const TesseraAttributedLabelAttachment &) = delete;

    static std::shared_ptr<TesseraAttributedLabelAttachment> attachmentWith(const Content &content,
                                                                           const TesseraEdgeInsets &margin,
                                                                           qint32 alignment, const QSizeF &maxSize);

    const Content &content() const { return m_content; }
    void setContent(const Content &content) { m_content = content; }
    TesseraEdgeInsets margin() const { return m_margin; }
    void setMargin(const TesseraEdgeInsets &margin) { m_margin = margin; }
    qint32 alignment() const { return m_alignment; }
    void setAlignment(qint32 alignment) { m_alignment = alignment; }
    double fontAscent() const { return m_fontAscent; }
    void setFontAscent(double ascent) { m_fontAscent = ascent; }
    double fontDescent() const { return m_fontDescent; }
    void setFontDescent(double descent) { m_fontDescent = descent; }
    QSizeF maxSize() const { return m_maxSize; }
    void setMaxSize(const QSizeF &size) { m_maxSize = size; }
    // The size the content stands for when it is not the content's own (invalid: none): a
    // picture decoded smaller than it is keeps its own size in the layout, and a picture on its
    // way the size expected of it.
    QSizeF placeSize() const { return m_placeSize; }
    void setPlaceSize(const QSizeF &size) { m_placeSize = size; }
    // The content stands in for a picture on its way: it is drawn within the box, aspect kept.
    bool isWaiting() const { return m_waiting; }
    void setWaiting(bool waiting) { m_waiting = waiting; }

    // The picture, when the content is one that is not null.
    QImage image() const;
    // The view, when the content is one that still exists.
    QWidget *view() const;
    // What the log says of the content.
    QString contentDescription() const;

    // The place size when there is one, else the picture's size, the view's bounds size,
    // otherwise zero.
    QSizeF attachmentSize() const;
    // The content's size reduced to fit maxSize, keeping its proportions.
    QSizeF calculateContentSize() const;
    // The room the attachment takes in its line, margins included.
    QSizeF boxSize() const;

private:
    Content m_content;
    TesseraEdgeInsets m_margin;
    qint32 m_alignment = Top;
    double m_fontAscent = 0;
    double m_fontDescent = 0;
    QSizeF m_maxSize;
    QSizeF m_placeSize;
    bool m_waiting = false;
};
