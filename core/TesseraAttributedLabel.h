#pragma once

#include "TesseraAttributedLabelAttachment.h"
#include "TesseraAttributedLabelDelegate.h"
#include "TesseraAttributedLabelLayout.h"
#include "TesseraAttributedLabelURL.h"
#include "TesseraAttributedString.h"
#include "WeakRef.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QTransform>
#include <QWidget>
#include <memory>

class QMouseEvent;

// A view that lays out and draws attributed text with inline pictures and views, finds web
// addresses in its text, highlights a link while it is touched and reports a tapped link to
// its delegate. Pages fill it mostly through appendHtml, ask sizeThatFits for its height at a
// width and set its frame. Everything runs on the main thread except the scan of long texts
// for links, which runs on the shared parse queue.
class TesseraAttributedLabel : public QWidget
{
    Q_OBJECT
public:
    // Line break modes of the text engine that the label treats specially.
    enum : quint8 { LineBreakByWordWrapping = 0, LineBreakByCharWrapping = 1, LineBreakByTruncatingTail = 4 };

    explicit TesseraAttributedLabel(const QRect &frame, QWidget *parent = nullptr);
    explicit TesseraAttributedLabel(QWidget *parent = nullptr);
    ~TesseraAttributedLabel() override;

    // Properties.
    TesseraAttributedLabelDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(TesseraAttributedLabelDelegate *delegate) { m_delegate.reset(delegate); }
    // Font and colour of text added through setText, appendText and the HTML path.
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    QColor highlightColor() const { return m_highlightColor; }
    void setHighlightColor(const QColor &color);
    // Invalid: links keep the colour of their text.
    QColor linkColor() const { return m_linkColor; }
    void setLinkColor(const QColor &color);
    bool underLineForLink() const { return m_underLineForLink; }
    void setUnderLineForLink(bool underline) { m_underLineForLink = underline; }
    bool autoDetectLinks() const { return m_autoDetectLinks; }
    void setAutoDetectLinks(bool detect) { m_autoDetectLinks = detect; }
    qint64 numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(qint64 lines) { m_numberOfLines = lines; }
    quint8 textAlignment() const { return m_textAlignment; }
    void setTextAlignment(quint8 alignment) { m_textAlignment = alignment; }
    quint8 lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(quint8 mode) { m_lineBreakMode = mode; }
    double lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(double spacing) { m_lineSpacing = spacing; }
    double paragraphSpacing() const { return m_paragraphSpacing; }
    void setParagraphSpacing(double spacing) { m_paragraphSpacing = spacing; }
    const TesseraAttributedString &attributedString() const { return m_attributedString; }
    TesseraAttributedLabelURLPtr touchedLink() const { return m_touchedLink; }
    bool linkDetected() const { return m_linkDetected; }
    bool ignoreRedraw() const { return m_ignoreRedraw; }

    // The label's own state, read by measuring and by tests.
    const QList<std::shared_ptr<TesseraAttributedLabelAttachment>> &attachments() const { return m_attachments; }
    const QList<TesseraAttributedLabelURLPtr> &linkLocations() const { return m_linkLocations; }
    const TesseraAttributedLabelLayout *textFrame() const { return m_textFrame.get(); }
    double fontAscent() const { return m_fontAscent; }
    double fontDescent() const { return m_fontDescent; }
    double fontHeight() const { return m_fontHeight; }

    // Content.
    void setText(const QString &text);
    void setAttributedText(const TesseraAttributedString &text);
    // The text in the label's font and colour; an empty text gives an empty string.
    TesseraAttributedString attributedString(const QString &text) const;
    void appendText(const QString &text);
    void appendAttributedText(const TesseraAttributedString &text);
    void appendImage(const QImage &image);
    void appendImageMaxSize(const QImage &image, const QSizeF &maxSize);
    void appendImageMaxSizeMargin(const QImage &image, const QSizeF &maxSize, const TesseraEdgeInsets &margin);
    void appendImageMaxSizeMarginAlignment(const QImage &image, const QSizeF &maxSize, const TesseraEdgeInsets &margin,
                                           qint32 alignment);
    // The label takes the view: it becomes the label's child at the first drawing that places it,
    // and goes when the content is replaced.
    void appendView(QWidget *view);
    void appendViewMargin(QWidget *view, const TesseraEdgeInsets &margin);
    void appendViewMarginAlignment(QWidget *view, const TesseraEdgeInsets &margin, qint32 alignment);
    void appendAttachment(const std::shared_ptr<TesseraAttributedLabelAttachment> &attachment);
    void addCustomLinkForRange(const QVariant &linkData, const TesseraRange &range);
    void addCustomLinkForRangeLinkColor(const QVariant &linkData, const TesseraRange &range, const QColor &color);

    // Portal HTML: the text between picture tags in the label's font and colour, each tag's
    // picture fitted to the screen width less 20; then the delegate hears
    // tesseraAttributedLabelFinishLoadHtml. Pictures never hold the caller up: one that is not
    // in memory is fetched in the background (PictureStore) and meanwhile takes its place, the
    // size the stored file or the tag tells, else the placeholder's, showing the placeholder.
    // When it arrives it takes its own size (a failed one none), as if it had been there from
    // the start, and when that changes the label's fitted height the delegate hears
    // tesseraAttributedLabelDidChangeHeight.
    void appendHtml(const QString &html, const QImage &placeholderImage);
    // Pictures of the HTML still on their way.
    bool hasPicturesOnTheirWay() const { return !m_picturesOnTheirWay.isEmpty(); }
    // The bytes of the decoded HTML pictures the label holds (a picture shown many times counts
    // once). Past the bound, pictures out of sight (beyond a screen above and below what is
    // shown) are let go of after a drawing, keeping their places, and had again from the
    // picture store when they come back into sight.
    qint64 pictureBytes() const;
    static constexpr qint64 DefaultPictureMemoryBytes = 48LL * 1024 * 1024;
    static void setPictureMemoryBytes(qint64 bytes);
    static qint64 pictureMemoryBytes();
    // The label's height fitted to its width (as pages measure it).
    double fittedHeight() const;
    // What a label sized to fit does when late pictures changed its fitted height from
    // `oldHeight` to `newHeight`: it takes the new height where it stands, the views below it in
    // its parent move with its bottom and the scroll view whose content holds them grows by the
    // same, which is the layout the page gives it with the pictures there from the start. A
    // label of another height keeps it.
    void followFittedHeight(double oldHeight, double newHeight);
    TesseraAttributedString attributedStringForHtml(const QString &html) const;

    // Geometry; the frame is in the parent's coordinates.
    void setFrame(const QRectF &frame);
    QSizeF sizeThatFits(const QSizeF &size) const;
    QSizeF intrinsicContentSize() const;
    qint64 numberOfDisplayedLines() const;
    void cleanAll();
    void resetTextFrame();
    void resetFont();

    // Drawing and hit-testing, used inside the label. Rectangles named for the text engine are
    // in its coordinates: y counted upward from the label's bottom.
    void drawRect(QPainter &painter, const QRectF &rect);
    void prepareTextFrame(const TesseraAttributedString &string, const QRectF &rect);
    TesseraAttributedString attributedStringForDraw() const;
    void drawHighlightWithRect(QPainter &painter, const QRectF &rect);
    void drawAttachments(QPainter &painter);
    void drawText(QPainter &painter, const QRectF &rect);
    QTransform transformForCoreText() const;
    TesseraAttributedLabelURLPtr urlForPoint(const QPointF &point) const;
    QVariant linkDataForPoint(const QPointF &point) const;
    TesseraAttributedLabelURLPtr linkAtIndex(qsizetype index) const;
    QRectF getLineBounds(qsizetype line, const QPointF &point) const;
    QRectF rectForRange(const TesseraRange &range, qsizetype line, const QPointF &lineOrigin) const;
    bool onLabelClick(const QPointF &point);
    void touchesBegan(QMouseEvent *event);
    void touchesMoved(QMouseEvent *event);
    void touchesEnded(QMouseEvent *event);
    // The desktop never cancels a press; kept for input that can.
    void touchesCancelled(QMouseEvent *event);
    void recomputeLinksIfNeeded();
    void computeLink(const QString &text, bool sync);
    void addAutoDetectedLink(const TesseraAttributedLabelURLPtr &link);

    static void setCustomDetectMethod(const TesseraDetectLinksMethod &method);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void commonInit();
    void applyDetectedLinks(const QList<TesseraAttributedLabelURLPtr> &links);
    void appendHtmlPicture(const QString &address, const QString &tag, const QImage &placeholder, double screenWidth,
                           QObject *scope, const QSize &bound);
    void pictureArrived(const QString &address, const QImage &image, const QSizeF &source);
    void picturesSettled();
    void keepShownPicture(const std::shared_ptr<TesseraAttributedLabelAttachment> &attachment, const QString &address,
                          const QSize &bound);
    // A picture let go of is back in sight: had again, at once when the store holds it.
    void pictureBackInSight(const TesseraAttributedLabelAttachment *attachment);
    void releasePicturesOutOfSight();
    // The page the label is in, whose failed pictures are not asked for again while it lives.
    QObject *pictureScope() const;
    // A line's baseline origin in the text engine's coordinates.
    QPointF lineOrigin(qsizetype line) const;

    WeakRef<TesseraAttributedLabelDelegate> m_delegate;
    QFont m_font;
    QColor m_textColor;
    QColor m_highlightColor;
    QColor m_linkColor;
    bool m_underLineForLink = true;
    bool m_autoDetectLinks = true;
    qint64 m_numberOfLines = 0;
    quint8 m_textAlignment = 0;
    quint8 m_lineBreakMode = LineBreakByWordWrapping;
    double m_lineSpacing = 0;
    double m_paragraphSpacing = 0;
    TesseraAttributedString m_attributedString;
    TesseraAttributedLabelURLPtr m_touchedLink;
    bool m_linkDetected = false;
    bool m_ignoreRedraw = false;

    QList<std::shared_ptr<TesseraAttributedLabelAttachment>> m_attachments;
    QList<TesseraAttributedLabelURLPtr> m_linkLocations;
    std::unique_ptr<TesseraAttributedLabelLayout> m_textFrame;
    double m_fontAscent = 0;
    double m_fontDescent = 0;
    double m_fontHeight = 0;
    QRectF m_dirtyRect; // the part being painted; lines outside it are not drawn

    // The attachments of each address on its way, with the screen width their HTML was read at;
    // only those of the current content (cleanAll starts a new one) take the picture.
    struct PictureOnItsWay
    {
        std::weak_ptr<TesseraAttributedLabelAttachment> attachment;
        double screenWidth = 0;
        quint64 content = 0;
        QSize bound;
    };
    QHash<QString, QList<PictureOnItsWay>> m_picturesOnTheirWay;
    // The HTML pictures shown, by attachment (of the current content): where each came from and
    // where it was last drawn, in the label.
    struct ShownPicture
    {
        std::weak_ptr<TesseraAttributedLabelAttachment> attachment;
        QString address;
        QSize bound;
        QRectF drawnAt;
        bool asked = false;
    };
    QHash<const TesseraAttributedLabelAttachment *, ShownPicture> m_shownPictures;
    quint64 m_content = 0;
    // Arrivals of one turn of the event loop are laid out together; the fitted height before the
    // first of them that changed a place, or below zero.
    bool m_settlePosted = false;
    double m_heightBeforeArrivals = -1;
};
