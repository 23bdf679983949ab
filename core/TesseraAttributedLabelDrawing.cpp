/*
 * Paints the label and turns mouse input into link taps. paintEvent records the damaged area, and
 * drawRect builds the layout frame once, keeping it until resetTextFrame drops it. It then draws
 * the touched link's highlight, the attachments and the text, in that order, so the text lies
 * above the highlight. Layout rectangles count y upward from the bottom; transformForCoreText
 * flips them into widget coordinates. Hit-testing walks the same frame's lines to find the link
 * under a point, and the touch methods keep m_touchedLink in step, repainting when it changes and
 * handing a tapped link to the delegate or opening it.
 */
#include "TesseraAttributedLabel.h"

#include "Log.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QResizeEvent>
#include <QUrl>
#include <cmath>

// Drawing, hit-testing and touches of the label.

namespace {
// Extra room above and below a line, and above and below the label, within which a press still
// counts as on it; there is none sideways.
constexpr double TouchSlop = 5;

// A point inside a rectangle whose right and bottom edges are open.
bool containsPoint(const QRectF &rect, const QPointF &point)
{
    // With open right and bottom edges, a point on the edge shared by two touching rectangles lies
    // in only one of them.
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top()
           && point.y() < rect.bottom();
}

// Only web addresses leave the application; other schemes could run code or open local files.
QUrl openableAddress(const QVariant &linkData)
{
    // Link data that is neither a QUrl nor a QString leaves the url invalid and is refused;
    // StrictMode rejects malformed strings.
    QUrl url;
    if (linkData.typeId() == QMetaType::QUrl)
        url = linkData.toUrl();
    else if (linkData.typeId() == QMetaType::QString)
        url = QUrl(linkData.toString(), QUrl::StrictMode);
    // Requiring a host also refuses addresses that carry a scheme but no host.
    if (!url.isValid() || url.host().isEmpty())
        return QUrl();
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) ? url : QUrl();
}

// A placeholder in the place of a picture on its way: centred, aspect kept, never enlarged.
QRectF standInFrame(const QRectF &place, const QImage &placeholder)
{
    // A 100x100 placeholder in a 400x50 place shrinks to 50x50 and is centred; a 40x40 one in a
    // 400x300 place stays 40x40.
    QSizeF size = placeholder.deviceIndependentSize();
    if (size.width() > place.width() || size.height() > place.height())
        size.scale(place.size(), Qt::KeepAspectRatio);
    return QRectF(place.center() - QPointF(size.width() / 2, size.height() / 2), size);
}
}

void TesseraAttributedLabel::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // The damaged area limits which lines and pictures are drawn; it is reset to null afterwards,
    // and a null area means everything is drawn.
    m_dirtyRect = QRectF(event->rect());
    // The frame is laid out in the whole bounds: hit-testing relies on it.
    drawRect(painter, QRectF(rect()));
    m_dirtyRect = QRectF();
    // This runs after drawAttachments has recorded where each HTML picture was drawn in this
    // paint.
    releasePicturesOutOfSight();
}

void TesseraAttributedLabel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The frame is laid out for the bounds size, so only a real size change discards it.
    if (event->oldSize() != event->size())
        resetTextFrame();
}

void TesseraAttributedLabel::drawRect(QPainter &painter, const QRectF &rect)
{
    painter.save();
    // Links are brought up to date before a frame is built, because attributedStringForDraw
    // colours their ranges into the frame's string.
    recomputeLinksIfNeeded();
    // The string for drawing only matters when a frame is to be made from it.
    if (!m_textFrame)
        prepareTextFrame(attributedStringForDraw(), rect);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The highlight goes first so that the attachments and text are painted over it.
    drawHighlightWithRect(painter, rect);
    drawAttachments(painter);
    drawText(painter, rect);
    painter.restore();
}

void TesseraAttributedLabel::prepareTextFrame(const TesseraAttributedString &string, const QRectF &rect)
{
    // An existing frame is kept even when the string or size differ; resetTextFrame must clear it
    // first.
    if (!m_textFrame)
        m_textFrame = std::make_unique<TesseraAttributedLabelLayout>(string, rect.size());
}

TesseraAttributedString TesseraAttributedLabel::attributedStringForDraw() const
{
    TesseraAttributedString string = m_attributedString;
    TesseraParagraphStyle style;
    style.alignment = m_textAlignment;
    style.lineBreakMode = m_lineBreakMode;
    // The tail is cut when drawing; the layout itself wraps.
    if (m_lineBreakMode == LineBreakByTruncatingTail)
        style.lineBreakMode = m_numberOfLines == 1 ? LineBreakByCharWrapping : LineBreakByWordWrapping;
    style.minimumLineSpacing = m_lineSpacing;
    style.maximumLineSpacing = m_lineSpacing;
    style.paragraphSpacing = m_paragraphSpacing;
    style.minimumLineHeight = QFontMetricsF(m_font).lineSpacing(); // leading included
    string.editAttributes(TesseraRange{0, quint64(string.length())},
                          [&style](TesseraTextAttributes &attributes) { attributes.paragraphStyle = style; });
    for (const auto &link : m_linkLocations) {
        const TesseraRange range = link->range();
        // A link that reaches past the end of the string is skipped, leaving that range unstyled.
        if (range.end() > quint64(string.length()))
            continue;
        // A link's own colour takes precedence over the label's link colour.
        string.setTextColorRange(link->color().isValid() ? link->color() : m_linkColor, range);
        string.setUnderlineStyleModifierRange(m_underLineForLink ? 1 : 0, 0, range);
    }
    return string;
}

QTransform TesseraAttributedLabel::transformForCoreText() const
{
    // Flips y about the label's height: at height 100, an engine y of 20 maps to a widget y of 80.
    return QTransform::fromTranslate(0, height()).scale(1, -1);
}

QPointF TesseraAttributedLabel::lineOrigin(qsizetype line) const
{
    const auto &placed = m_textFrame->lines().at(line);
    // The frame stores origins with y counted downward; this returns the engine's upward y for
    // getLineBounds and rectForRange. At height 100, an origin y of 30 becomes 70.
    return QPointF(placed.origin.x(), height() - placed.origin.y());
}

void TesseraAttributedLabel::drawHighlightWithRect(QPainter &painter, const QRectF &rect)
{
    if (!m_touchedLink || !m_highlightColor.isValid() || !m_textFrame)
        return;
    const TesseraRange range = m_touchedLink->range();
    const qint64 count = numberOfDisplayedLines();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_highlightColor);
    for (qsizetype i = 0; i < count; ++i) {
        // Lines that share no characters with the touched link are skipped without measuring their
        // runs.
        if (!m_textFrame->lines().at(i).range().intersects(range))
            continue;
        QRectF box = rectForRange(range, i, lineOrigin(i));
        // The shift is the drawing rectangle's top, which is zero when paintEvent passes the
        // bounds.
        box.translate(0, -rect.y());
        if (box.isEmpty())
            continue;
        QPainterPath path;
        // The box is flipped into widget coordinates and filled with corners of radius 1.
        path.addRoundedRect(transformForCoreText().mapRect(box), 1, 1);
        painter.drawPath(path);
    }
    painter.restore();
}

void TesseraAttributedLabel::drawAttachments(QPainter &painter)
{
    if (m_attachments.isEmpty() || !m_textFrame)
        return;
    const qint64 count = numberOfDisplayedLines();
    const QTransform flip = transformForCoreText();
    for (qsizetype i = 0; i < count; ++i) {
        const auto &line = m_textFrame->lines().at(i);
        const QPointF origin = lineOrigin(i);
        const double lineHeight = line.ascent + line.descent;
        // In engine coordinates the line's bottom lies below the baseline by the descent.
        const double lineBottom = origin.y() - line.descent;
        for (qsizetype k = 0; k < line.runs.size(); ++k) {
            const auto &run = line.runs.at(k);
            if (!run.runDelegate)
                continue;
            const auto attachment = run.runDelegate->attachment.lock();
            if (!attachment)
                continue;
            const TesseraEdgeInsets margin = attachment->margin();
            const double boxHeight = attachment->boxSize().height();
            const double x0 = m_textFrame->offsetForStringIndex(i, run.location);
            const double x = origin.x() + x0 + margin.left;
            const double w = run.width - (margin.left + margin.right);
            const double h = boxHeight - (margin.top + margin.bottom);
            double y = 0;
            // Bottom puts the box on the line's bottom and Top puts its top on the line's top.
            // With a line of 14+4=18 and a box 30 tall, Centre gives lineBottom-6, so the box
            // overhangs equally above and below. Any other value puts it at the label's bottom.
            switch (attachment->alignment()) {
            case TesseraAttributedLabelAttachment::Bottom: y = lineBottom; break;
            case TesseraAttributedLabelAttachment::Centre: y = lineBottom + (lineHeight - boxHeight) / 2; break;
            case TesseraAttributedLabelAttachment::Top: y = lineBottom + (lineHeight - boxHeight); break;
            default: y = 0; break;
            }
            y += margin.bottom;
            // A cut tail leaves no half picture at the end of the last line.
            if (i == count - 1 && k >= line.runs.size() - 2 && m_lineBreakMode == LineBreakByTruncatingTail
                && (width() - x - w) < w)
                continue;
            // The content rectangle is the box less its margins: its width comes from the run's
            // width and its height from boxSize, raised by the bottom margin, then flipped into
            // widget coordinates.
            const QRectF target = flip.mapRect(QRectF(x, y, w, h));
            const auto shown = m_shownPictures.find(attachment.get());
            if (shown != m_shownPictures.end()) {
                // drawnAt is kept in widget coordinates for every shown HTML picture; a waiting
                // one that falls in the damaged area is asked for again.
                shown->drawnAt = target;
                // A picture let go of while out of sight is had again once it is drawn.
                if (attachment->isWaiting() && (m_dirtyRect.isNull() || m_dirtyRect.intersects(target)))
                    pictureBackInSight(attachment.get());
            }
            const QImage image = attachment->image();
            if (!image.isNull()) {
                // Pictures outside the damaged area are skipped. A waiting picture is its
                // placeholder, drawn at its natural size inside the box.
                if (m_dirtyRect.isNull() || m_dirtyRect.intersects(target))
                    painter.drawImage(attachment->isWaiting() ? standInFrame(target, image) : target, image);
            } else if (QWidget *view = attachment->view()) {
                // A view is not painted; it is adopted at its first placement and moved to its box
                // at every paint, with the geometry rounded by toRect.
                if (!view->parent()) {
                    view->setParent(this);
                    view->show();
                }
                view->setGeometry(target.toRect());
            } else if (!attachment->isWaiting()) {
                // Drawn at every repaint: logged the first time only.
                Log::writeOnce(QStringLiteral("Attachment Content Not Supported %1").arg(attachment->contentDescription()));
            }
        }
    }
}

void TesseraAttributedLabel::drawText(QPainter &painter, const QRectF &rect)
{
    if (!m_textFrame)
        return;
    const auto &lines = m_textFrame->lines();
    // With no line limit every laid-out line is drawn; otherwise only the displayed ones.
    const qint64 count = m_numberOfLines <= 0 ? lines.size() : numberOfDisplayedLines();
    const TesseraAttributedString &string = m_textFrame->string();
    for (qsizetype i = 0; i < count; ++i) {
        const auto &line = lines.at(i);
        // line.origin is in widget coordinates, so a line spans origin.y-ascent to
        // origin.y+descent; lines entirely outside the damaged area are skipped.
        if (!m_dirtyRect.isNull()
            && (line.origin.y() + line.descent < m_dirtyRect.top() || line.origin.y() - line.ascent > m_dirtyRect.bottom()))
            continue;
        // The tail is cut only on the last shown line of a limited label, and only when text
        // continues past that line.
        const bool cutTail = m_numberOfLines > 0 && i == count - 1 && m_lineBreakMode == LineBreakByTruncatingTail
                             && line.location + line.length < string.length();
        if (!cutTail) {
            m_textFrame->drawLine(painter, i, line.origin);
            continue;
        }
        // The last shown line ends in "…" in the attributes of its last character.
        const qsizetype last = line.location + line.length - 1;
        // For a line at 10 of length 20, the ellipsis takes the attributes of character 29.
        // std::max keeps the index inside the line when the line is empty.
        const TesseraAttributedString token(QString(QChar(0x2026)), string.attributesAt(std::max(last, line.location)));
        // Characters 10 to 28 are kept, with the ellipsis appended, and the result is fitted to
        // the width; if nothing fits, only the ellipsis is drawn.
        TesseraAttributedString shortened = string.attributedSubstring(line.location, std::max<qsizetype>(0, line.length - 1));
        shortened.append(token);
        const auto truncated = TesseraAttributedLabelLayout::singleLine(shortened).truncatedTail(rect.width(), token);
        if (truncated)
            truncated->drawLine(painter, 0, line.origin);
        else
            TesseraAttributedLabelLayout::singleLine(token).drawLine(painter, 0, line.origin);
    }
}

// MARK: hit-testing and touches

QRectF TesseraAttributedLabel::getLineBounds(qsizetype line, const QPointF &point) const
{
    const auto &placed = m_textFrame->lines().at(line);
    // The bounds run from point.x for the line's width, from descent below the baseline to ascent
    // above it, in engine coordinates.
    return QRectF(point.x(), point.y() - placed.descent, placed.width, placed.ascent + placed.descent);
}

QRectF TesseraAttributedLabel::rectForRange(const TesseraRange &range, qsizetype line, const QPointF &lineOrigin) const
{
    QRectF united;
    if (!m_textFrame)
        return united;
    for (const auto &run : m_textFrame->lines().at(line).runs) {
        if (!run.range().intersects(range))
            continue;
        const double x = lineOrigin.x() + m_textFrame->offsetForStringIndex(line, run.location);
        // Each run that touches the range adds a box rounded to whole pixels; the union spans them
        // all and stays null when none match.
        const QRectF box(std::round(x), std::round(lineOrigin.y() - run.descent), std::round(run.width),
                         std::round(run.ascent + run.descent));
        united = united.isNull() ? box : united.united(box);
    }
    return united;
}

TesseraAttributedLabelURLPtr TesseraAttributedLabel::linkAtIndex(qsizetype index) const
{
    // A negative index matches no link.
    if (index < 0)
        return nullptr;
    // When link ranges overlap, the earliest link in the list wins.
    for (const auto &link : m_linkLocations) {
        if (link->range().contains(quint64(index)))
            return link;
    }
    return nullptr;
}

TesseraAttributedLabelURLPtr TesseraAttributedLabel::urlForPoint(const QPointF &point) const
{
    if (!m_textFrame)
        return nullptr;
    // Points up to TouchSlop above or below the label still reach the line test.
    if (!containsPoint(QRectF(rect()).adjusted(0, -TouchSlop, 0, TouchSlop), point))
        return nullptr;
    const QTransform flip = transformForCoreText();
    for (qsizetype i = 0; i < m_textFrame->lines().size(); ++i) {
        // Lines are tried in frame order; a point within the slop of two lines falls through to
        // the next one when its character in the first is not a link.
        const QRectF bounds = flip.mapRect(getLineBounds(i, lineOrigin(i))).adjusted(0, -TouchSlop, 0, TouchSlop);
        if (!containsPoint(bounds, point))
            continue;
        // The position passed is measured from the line's left edge.
        const qsizetype index = m_textFrame->stringIndexForPosition(i, point.x() - bounds.left());
        if (auto link = linkAtIndex(index))
            return link;
    }
    return nullptr;
}

QVariant TesseraAttributedLabel::linkDataForPoint(const QPointF &point) const
{
    const auto link = urlForPoint(point);
    return link ? link->linkData() : QVariant();
}

bool TesseraAttributedLabel::onLabelClick(const QPointF &point)
{
    const QVariant linkData = linkDataForPoint(point);
    // With no link under the point, false lets touchesEnded pass the release on.
    if (!linkData.isValid())
        return false;
    // A delegate receives any link data. Without one, only http and https addresses with a host
    // are opened, yet the click still counts as handled.
    if (TesseraAttributedLabelDelegate *target = m_delegate.get()) {
        target->tesseraAttributedLabel(this, linkData);
    } else if (const QUrl address = openableAddress(linkData); address.isValid()) {
        QDesktopServices::openUrl(address);
    }
    return true;
}

void TesseraAttributedLabel::touchesBegan(QMouseEvent *event)
{
    // A press on a link records it and repaints to show the highlight.
    m_touchedLink = urlForPoint(event->position());
    if (m_touchedLink)
        update();
    else
        QWidget::mousePressEvent(event); // the view beneath gets the touch
}

void TesseraAttributedLabel::touchesMoved(QMouseEvent *event)
{
    // The move always goes to the base class first; the highlight then follows the pointer, and a
    // repaint happens only when the link under it changes.
    QWidget::mouseMoveEvent(event);
    const auto link = urlForPoint(event->position());
    if (link != m_touchedLink) {
        m_touchedLink = link;
        update();
    }
}

void TesseraAttributedLabel::touchesEnded(QMouseEvent *event)
{
    // The delegate may replace the content; the touched link is looked at afterwards.
    const QPointer<TesseraAttributedLabel> self(this);
    // The link acted on is the one under the release point, which may differ from the link
    // pressed.
    if (!onLabelClick(event->position()))
        QWidget::mouseReleaseEvent(event);
    // The QPointer is null once the label has been destroyed, for instance by the delegate, and
    // then no member is touched.
    if (self && m_touchedLink) {
        m_touchedLink.reset();
        update();
    }
}

void TesseraAttributedLabel::touchesCancelled(QMouseEvent *event)
{
    Q_UNUSED(event)
    if (m_touchedLink) {
        m_touchedLink.reset();
        update();
    }
}

void TesseraAttributedLabel::mousePressEvent(QMouseEvent *event)
{
    // Mouse input goes through the touch methods, so press, move and release share a single path.
    touchesBegan(event);
}

void TesseraAttributedLabel::mouseMoveEvent(QMouseEvent *event)
{
    touchesMoved(event);
}

void TesseraAttributedLabel::mouseReleaseEvent(QMouseEvent *event)
{
    touchesEnded(event);
}
