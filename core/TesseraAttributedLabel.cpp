/*
 * A text label widget that holds an attributed string with inline attachments (images or widgets)
 * and link ranges. Every change to content or appearance drops the cached text frame and asks for
 * a repaint, so layout is rebuilt lazily. Link detection runs once per content, when
 * recomputeLinksIfNeeded is called: short texts are scanned at once, longer ones on a parse queue
 * with the result posted back to the main thread. HTML is split into text and picture parts that
 * are appended in order. cleanAll resets all per-content state when the text is replaced.
 */
#include "TesseraAttributedLabel.h"

#include "Format.h"
#include "ImageDownloader.h"
#include "MainQueue.h"
#include "Screen.h"
#include "SerialQueue.h"
#include "TesseraAttributedLabelHtml.h"
#include "TesseraAttributedLabelLinkDetector.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPointer>
#include <QThread>
#include <cmath>
#include <limits>

namespace {
constexpr int ShortestScannedText = 6;   // five characters or fewer are never scanned
constexpr int LongestInlineScan = 50;    // longer texts go to the parse queue

// Box metrics of an attachment in its line, by its vertical alignment.
double attachmentAscent(const TesseraAttributedLabelAttachment &attachment)
{
    const double h = attachment.boxSize().height();
    const double a = attachment.fontAscent();
    const double d = attachment.fontDescent();
    // b is how far the font's middle sits above the baseline. With box height 30, ascent 12 and
    // descent 4, b is 4, so Top gives ascent 12, Centre gives 19 (the box centred on the text's
    // middle) and Bottom gives 26.
    const double b = (a + d) / 2 - d;
    switch (attachment.alignment()) {
    case TesseraAttributedLabelAttachment::Top: return a;
    case TesseraAttributedLabelAttachment::Centre: return h / 2 + b;
    case TesseraAttributedLabelAttachment::Bottom: return h - d;
    // An alignment outside the three gives the run no height.
    default: return 0;
    }
}

// Mirrors attachmentAscent, so for each of the three alignments ascent plus descent equals the box
// height: with the numbers above, Top 18, Centre 11 and Bottom 4.
double attachmentDescent(const TesseraAttributedLabelAttachment &attachment)
{
    const double h = attachment.boxSize().height();
    const double a = attachment.fontAscent();
    const double d = attachment.fontDescent();
    const double b = (a + d) / 2 - d;
    switch (attachment.alignment()) {
    case TesseraAttributedLabelAttachment::Top: return h - a;
    case TesseraAttributedLabelAttachment::Centre: return h / 2 - b;
    case TesseraAttributedLabelAttachment::Bottom: return d;
    default: return 0;
    }
}

double attachmentWidth(const TesseraAttributedLabelAttachment &attachment)
{
    return attachment.boxSize().width();
}

// Without an application object there is no main thread to compare with, so this counts as off it
// and no repaint is asked for.
bool onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}
}

TesseraAttributedLabel::TesseraAttributedLabel(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    commonInit();
}

TesseraAttributedLabel::TesseraAttributedLabel(QWidget *parent)
    : QWidget(parent)
{
    commonInit();
}

TesseraAttributedLabel::~TesseraAttributedLabel() = default;

// A fresh label has a 15-point system font, black text, a light blue highlight, blue underlined
// links, no line limit (0) and word wrapping.
void TesseraAttributedLabel::commonInit()
{
    m_font = TesseraAttributedLabelLayout::systemFont(15);
    m_textColor = QColor(0x00, 0x00, 0x00);
    m_highlightColor = QColor::fromRgbF(215 / 255.0, 242 / 255.0, 1.0, 1.0);
    m_linkColor = QColor(0x00, 0x00, 0xFF);
    m_underLineForLink = true;
    m_autoDetectLinks = true;
    m_numberOfLines = 0;
    m_textAlignment = 0;
    m_lineBreakMode = LineBreakByWordWrapping;
    m_lineSpacing = 0;
    m_paragraphSpacing = 0;
    m_attachments.clear();
    m_linkLocations.clear();
    // Only a label that does not already fill its background gets a white one; a palette set
    // beforehand is kept.
    if (!autoFillBackground()) {
        QPalette colours = palette();
        colours.setColor(QPalette::Window, Qt::white);
        setPalette(colours);
        setAutoFillBackground(true);
    }
    // The ascent and descent must be cached before any attachment is appended, because each
    // attachment copies them.
    resetFont();
}

// MARK: appearance

void TesseraAttributedLabel::setFont(const QFont &font)
{
    // The same font changes nothing and leaves the frame in place.
    if (font == m_font)
        return;
    m_font = font;
    m_attributedString.setFont(font);
    resetFont();
    // Attachments hold copies of the font metrics, so each must be given the new ones or it would
    // keep aligning to the old font.
    for (const auto &attachment : std::as_const(m_attachments)) {
        attachment->setFontAscent(m_fontAscent);
        attachment->setFontDescent(m_fontDescent);
    }
    resetTextFrame();
}

void TesseraAttributedLabel::setTextColor(const QColor &color)
{
    // An invalid colour is ignored and the current one kept.
    if (!color.isValid() || color == m_textColor)
        return;
    m_textColor = color;
    m_attributedString.setTextColor(color);
    resetTextFrame();
}

void TesseraAttributedLabel::setHighlightColor(const QColor &color)
{
    if (!color.isValid() || color == m_highlightColor)
        return;
    m_highlightColor = color;
    resetTextFrame();
}

void TesseraAttributedLabel::setLinkColor(const QColor &color)
{
    if (color == m_linkColor)
        return;
    m_linkColor = color;
    // Links that are already stored keep the colour they were given; only links added afterwards
    // through addCustomLinkForRange take the new one.
    resetTextFrame();
}

void TesseraAttributedLabel::resetFont()
{
    const QFontMetricsF metrics(m_font);
    m_fontAscent = metrics.ascent();
    m_fontDescent = metrics.descent();
    // m_fontHeight is what sizeThatFits compares against to decide whether a text fits on one
    // line.
    m_fontHeight = TesseraAttributedLabelLayout::pointSize(m_font);
}

// MARK: content

void TesseraAttributedLabel::setText(const QString &text)
{
    setAttributedText(attributedString(text));
}

void TesseraAttributedLabel::setAttributedText(const TesseraAttributedString &text)
{
    // Replacing the text goes through cleanAll, which drops attachments, links, pending pictures
    // and child widgets; the append methods keep them.
    m_attributedString = text;
    cleanAll();
}

TesseraAttributedString TesseraAttributedLabel::attributedString(const QString &text) const
{
    // An empty text yields an empty string with no font or colour set, so appending it adds
    // nothing.
    if (text.isEmpty())
        return TesseraAttributedString();
    TesseraAttributedString string(text);
    string.setFont(m_font);
    string.setTextColor(m_textColor);
    return string;
}

void TesseraAttributedLabel::appendText(const QString &text)
{
    appendAttributedText(attributedString(text));
}

void TesseraAttributedLabel::appendAttributedText(const TesseraAttributedString &text)
{
    // m_linkDetected is left as it is, so once links have been detected, appended text is not
    // scanned until cleanAll.
    m_attributedString.append(text);
    resetTextFrame();
}

void TesseraAttributedLabel::appendImage(const QImage &image)
{
    // The image's logical size is its limit, so it is shown no larger than its natural size.
    appendImageMaxSize(image, image.deviceIndependentSize());
}

void TesseraAttributedLabel::appendImageMaxSize(const QImage &image, const QSizeF &maxSize)
{
    appendImageMaxSizeMargin(image, maxSize, TesseraEdgeInsets{});
}

void TesseraAttributedLabel::appendImageMaxSizeMargin(const QImage &image, const QSizeF &maxSize,
                                                      const TesseraEdgeInsets &margin)
{
    appendImageMaxSizeMarginAlignment(image, maxSize, margin, TesseraAttributedLabelAttachment::Bottom);
}

void TesseraAttributedLabel::appendImageMaxSizeMarginAlignment(const QImage &image, const QSizeF &maxSize,
                                                               const TesseraEdgeInsets &margin, qint32 alignment)
{
    appendAttachment(TesseraAttributedLabelAttachment::attachmentWith(image, margin, alignment, maxSize));
}

void TesseraAttributedLabel::appendView(QWidget *view)
{
    appendViewMargin(view, TesseraEdgeInsets{});
}

void TesseraAttributedLabel::appendViewMargin(QWidget *view, const TesseraEdgeInsets &margin)
{
    appendViewMarginAlignment(view, margin, TesseraAttributedLabelAttachment::Bottom);
}

void TesseraAttributedLabel::appendViewMarginAlignment(QWidget *view, const TesseraEdgeInsets &margin,
                                                       qint32 alignment)
{
    // A view passes a zero maximum size; the QPointer turns null if the widget is deleted.
    appendAttachment(
        TesseraAttributedLabelAttachment::attachmentWith(QPointer<QWidget>(view), margin, alignment, QSizeF(0, 0)));
}

void TesseraAttributedLabel::appendAttachment(const std::shared_ptr<TesseraAttributedLabelAttachment> &attachment)
{
    // A null attachment is ignored and nothing is appended.
    if (!attachment)
        return;
    // The box metric functions above read these values, so they must match the current font.
    attachment->setFontAscent(m_fontAscent);
    attachment->setFontDescent(m_fontDescent);
    auto runDelegate = std::make_shared<TesseraRunDelegate>();
    runDelegate->attachment = attachment;
    runDelegate->getAscent = &attachmentAscent;
    runDelegate->getDescent = &attachmentDescent;
    runDelegate->getWidth = &attachmentWidth;
    TesseraTextAttributes attributes;
    attributes.runDelegate = std::move(runDelegate);
    m_attachments.append(attachment);
    // Each attachment takes one U+FFFC character, whose run delegate supplies its metrics;
    // m_attachments is appended in the same order as these characters.
    appendAttributedText(TesseraAttributedString(QString(QChar(0xFFFC)), attributes));
}

void TesseraAttributedLabel::addCustomLinkForRange(const QVariant &linkData, const TesseraRange &range)
{
    addCustomLinkForRangeLinkColor(linkData, range, m_linkColor);
}

void TesseraAttributedLabel::addCustomLinkForRangeLinkColor(const QVariant &linkData, const TesseraRange &range,
                                                            const QColor &color)
{
    // The link keeps the colour given here, even if m_linkColor changes later.
    m_linkLocations.append(TesseraAttributedLabelURL::urlWithLinkData(linkData, range, color));
    resetTextFrame();
}

// MARK: HTML

void TesseraAttributedLabel::appendHtml(const QString &html, const QImage &placeholderImage)
{
    const QStringList tags = TesseraAttributedLabelHtml::pictureTags(html);
    if (tags.isEmpty()) {
        appendAttributedText(attributedStringForHtml(html));
    } else {
        // Text parts and tags alternate: for "a<img1>b<img2>c" the loop appends a, then the
        // pictures of img1, then b, then the pictures of img2, and the part after the loop appends
        // c.
        const QStringList parts = TesseraAttributedLabelHtml::textParts(html, tags);
        const double screenWidth = Screen::width();
        QObject *scope = pictureScope();
        // Decoded no wider than shown, in the display's pixels: a picture used many times is
        // decoded once at that size and shared.
        const qreal ratio = qMax(ImageDownloader::leastPixelRatio(), devicePixelRatioF());
        // The width is the screen width less 20 (at least 1), times the ratio, rounded up: a
        // 375-wide screen at ratio 2 gives 710. The height of 1 << 20 leaves it effectively
        // unbounded.
        const QSize bound(int(std::ceil(std::max(1.0, screenWidth - 20) * ratio)), 1 << 20);
        for (qsizetype i = 0; i < tags.size(); ++i) {
            if (i < parts.size())
                appendAttributedText(attributedStringForHtml(parts.at(i)));
            for (const QString &address : TesseraAttributedLabelHtml::pictureAddresses(tags.at(i)))
                appendHtmlPicture(address, tags.at(i), placeholderImage, screenWidth, scope, bound);
        }
        // Text after a marker that the HTML itself held is not shown.
        if (tags.size() < parts.size())
            appendAttributedText(attributedStringForHtml(parts.at(tags.size())));
    }
    // The delegate is told once per call, whether or not the HTML held pictures.
    if (TesseraAttributedLabelDelegate *target = m_delegate.get())
        target->tesseraAttributedLabelFinishLoadHtml();
}

TesseraAttributedString TesseraAttributedLabel::attributedStringForHtml(const QString &html) const
{
    if (html.isEmpty())
        return TesseraAttributedString();
    TesseraAttributedString string(Format::filterHTML(Format::convHTML(html)));
    string.setFont(m_font);
    string.setTextColor(m_textColor);
    return string;
}

// MARK: measuring and state

void TesseraAttributedLabel::setFrame(const QRectF &frame)
{
    setGeometry(frame.toRect());
}

QSizeF TesseraAttributedLabel::sizeThatFits(const QSizeF &size) const
{
    const TesseraAttributedString string = attributedStringForDraw();
    qsizetype count = 0;
    // With a line limit, the text is laid out at the offered size and count becomes the end of the
    // last allowed line. With a limit of 2 and lines at (0,10), (10,12) and (22,5), count is 22.
    // Without a limit, or with no lines, count stays 0.
    if (m_numberOfLines >= 1) {
        const TesseraAttributedLabelLayout frame(string, size);
        if (!frame.lines().isEmpty()) {
            const qsizetype k = qsizetype(std::min<qint64>(m_numberOfLines, frame.lines().size()));
            const auto &line = frame.lines().at(k - 1);
            count = line.location + line.length;
        }
    }
    const QSizeF suggested = TesseraAttributedLabelLayout::suggestFrameSize(string, count, size);
    // Here the height is rounded up plus 4. Only a single line, meaning a suggested height under
    // two font heights, keeps its own width plus 2; taller text takes the whole offered width. For
    // example, with a font height of 15, a suggested height of 17.3 is one line and yields a
    // height of 22.
    if (Screen::isSystem7()) {
        const double height = std::ceil(suggested.height()) + 4;
        const bool oneLine = suggested.height() < 2 * m_fontHeight;
        return QSizeF(oneLine ? std::ceil(suggested.width()) + 2 : size.width(), height);
    }
    return QSizeF(std::ceil(suggested.width()) + 2, std::ceil(suggested.height()) + 2);
}

QSizeF TesseraAttributedLabel::intrinsicContentSize() const
{
    // The label's current width with an unbounded height.
    return sizeThatFits(QSizeF(width(), std::numeric_limits<double>::max()));
}

qint64 TesseraAttributedLabel::numberOfDisplayedLines() const
{
    // Until a frame has been built this is 0, even when there is text.
    if (!m_textFrame)
        return 0;
    const qint64 count = m_textFrame->lines().size();
    // A limit of 0 or less means every laid-out line counts.
    return m_numberOfLines >= 1 ? std::min(count, m_numberOfLines) : count;
}

void TesseraAttributedLabel::cleanAll()
{
    // Cleared so the resetTextFrame below does repaint.
    m_ignoreRedraw = false;
    // Pictures still on their way belong to the content that goes.
    ++m_content;
    m_picturesOnTheirWay.clear();
    m_shownPictures.clear();
    m_linkDetected = false;
    m_attachments.clear();
    m_linkLocations.clear();
    // The touched link may lie in a range the new content no longer has.
    m_touchedLink.reset();
    // Every child goes, attachment views and any other; deleted later in case one of them is
    // handling the event that replaced the content.
    const auto children = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        child->hide();
        // Unparented at once so that they stop showing and are not found again by a later
        // findChildren before they are deleted.
        child->setParent(nullptr);
        child->deleteLater();
    }
    resetTextFrame();
}

void TesseraAttributedLabel::resetTextFrame()
{
    // Dropping the frame makes the next use rebuild the layout, and numberOfDisplayedLines reads 0
    // until then.
    m_textFrame.reset();
    // A repaint is asked for only on the main thread, and not while an inline link scan is
    // applying its results.
    if (onMainThread() && !m_ignoreRedraw)
        update();
}

// MARK: link detection

void TesseraAttributedLabel::recomputeLinksIfNeeded()
{
    // Detection runs once per content: applyDetectedLinks sets the flag and cleanAll clears it.
    if (!m_autoDetectLinks || m_linkDetected)
        return;
    const QString text = m_attributedString.string();
    if (text.size() < ShortestScannedText)
        return;
    // Sizes are counted in UTF-16 units: a text of 5 is skipped, one of 6 to 50 is scanned inline,
    // and one of 51 or more goes to the queue.
    computeLink(text, text.size() <= LongestInlineScan);
}

void TesseraAttributedLabel::computeLink(const QString &text, bool sync)
{
    if (sync) {
        // The frame this drawing builds next already shows the links; no second redraw.
        m_ignoreRedraw = true;
        applyDetectedLinks(TesseraAttributedLabelURL::detectLinks(text));
        m_ignoreRedraw = false;
        return;
    }
    // The main thread waits for the scan, so the label is alive when its result is posted.
    TesseraAttributedLabelLinkDetector::parseQueue().sync([this, text]() {
        const auto links = TesseraAttributedLabelURL::detectLinks(text);
        MainQueue::post(
            [this, text, links]() {
                // The label may show another text by now.
                if (m_attributedString.string() == text)
                    applyDetectedLinks(links);
            },
            this);
    });
}

void TesseraAttributedLabel::applyDetectedLinks(const QList<TesseraAttributedLabelURLPtr> &links)
{
    // The flag is set even when nothing was found, so the same text is not scanned again.
    m_linkDetected = true;
    for (const auto &link : links)
        addAutoDetectedLink(link);
    // The frame is kept when no link was found.
    if (!links.isEmpty())
        resetTextFrame();
}

void TesseraAttributedLabel::addAutoDetectedLink(const TesseraAttributedLabelURLPtr &link)
{
    if (!link)
        return;
    const TesseraRange range = link->range();
    // A detected link that overlaps any stored link, custom or detected earlier, is dropped: with
    // a custom link over 0–5, a detected one over 3–10 is not added.
    for (const auto &existing : std::as_const(m_linkLocations)) {
        if (existing->range().intersects(range))
            return;
    }
    // The link takes the label's link colour at this moment.
    addCustomLinkForRange(link->linkData(), range);
}

void TesseraAttributedLabel::setCustomDetectMethod(const TesseraDetectLinksMethod &method)
{
    // The method is stored on TesseraAttributedLabelURL, not on this label, so it applies to every
    // label's detection; texts already scanned are not scanned again.
    TesseraAttributedLabelURL::setCustomDetectMethod(method);
}
