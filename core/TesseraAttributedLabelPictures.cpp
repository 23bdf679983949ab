/*
 * Lays out the label's inline HTML pictures. appendHtmlPicture places one attachment per picture,
 * either with a cached image or with a placeholder, and starts at most one fetch per address
 * however many attachments wait on it. pictureArrived fills every waiting attachment that is still
 * alive and belongs to the current content, records the fitted height before the first box change,
 * and posts a single picturesSettled that tells the delegate the height changed. Shown pictures
 * are kept in m_shownPictures, so releasePicturesOutOfSight can drop images drawn away from sight
 * once a process-wide byte limit is passed, and pictureBackInSight can refill them.
 * followFittedHeight resizes the label, moves its lower siblings and grows the scroll content.
 */
#include "TesseraAttributedLabel.h"

#include "Geometry.h"
#include "MainQueue.h"
#include "Page.h"
#include "PictureStore.h"
#include "Screen.h"
#include "ScrollView.h"
#include "TesseraAttributedLabelHtml.h"

#include <QSet>
#include <cmath>
#include <limits>

// The pictures of the label's HTML: their places while they are on their way, taking them when
// they come, following the height they give, and letting them go while out of sight.

void TesseraAttributedLabel::appendHtmlPicture(const QString &address, const QString &tag, const QImage &placeholder,
                                               double screenWidth, QObject *scope, const QSize &bound)
{
    PictureStore &store = PictureStore::shared();
    // Every attachment made by this call gets its maximum display size for the same screen width.
    const auto shownAt = [screenWidth](const QSizeF &size) {
        return TesseraAttributedLabelHtml::displaySize(size, screenWidth);
    };
    // An address that cannot be fetched, or has already failed in this scope, still gets an empty
    // attachment, so it keeps its character in the text, but it starts no request.
    if (!TesseraAttributedLabelHtml::isFetchable(address) || store.hasFailed(address, scope)) {
        appendImageMaxSize(QImage(), shownAt(QSizeF(0, 0)));
        return;
    }
    const QString cacheName = TesseraAttributedLabelHtml::cacheName(address);
    // A cached picture goes in already filled and not waiting. It is recorded as shown so it can
    // later be released and fetched again.
    if (const auto picture = store.cached(address, cacheName, bound)) {
        auto attachment = TesseraAttributedLabelAttachment::attachmentWith(
            picture->image, TesseraEdgeInsets{}, TesseraAttributedLabelAttachment::Bottom, shownAt(picture->source));
        attachment->setPlaceSize(picture->source);
        appendAttachment(attachment);
        keepShownPicture(attachment, address, bound);
        return;
    }
    // The place size falls back in order: the size the store already knows, the size written in
    // the tag, the placeholder's size, then zero. For example, a tag with no size and a null
    // placeholder gives 0x0.
    QSizeF place = store.knownSize(address, cacheName);
    if (place.isEmpty())
        place = TesseraAttributedLabelHtml::pictureSize(tag);
    if (place.isEmpty())
        place = placeholder.isNull() ? QSizeF(0, 0) : placeholder.deviceIndependentSize();
    auto attachment = TesseraAttributedLabelAttachment::attachmentWith(
        placeholder, TesseraEdgeInsets{}, TesseraAttributedLabelAttachment::Bottom, shownAt(place));
    attachment->setPlaceSize(place);
    attachment->setWaiting(true);
    appendAttachment(attachment);

    // Attachments waiting on the same address share one list. Only the first entry starts a fetch,
    // because asked is false only while the list was empty. Each entry records m_content so that
    // an arrival after the content changed is ignored.
    QList<PictureOnItsWay> &waiting = m_picturesOnTheirWay[address];
    const bool asked = !waiting.isEmpty();
    waiting.append({attachment, screenWidth, m_content, bound});
    if (asked)
        return;
    // The one callback serves every entry collected under this address by the time the picture
    // arrives.
    store.fetch(address, cacheName, bound, scope, this, [this, address](const PictureStore::Picture &picture) {
        pictureArrived(address, picture.image, picture.source);
    });
}

void TesseraAttributedLabel::pictureArrived(const QString &address, const QImage &image, const QSizeF &source)
{
    // The whole list is taken out of the map, so a later append for the same address starts a new
    // fetch. Entries whose attachment is gone or whose content is older are skipped.
    const QList<PictureOnItsWay> waiting = m_picturesOnTheirWay.take(address);
    bool shown = false;
    for (const PictureOnItsWay &entry : waiting) {
        const auto attachment = entry.attachment.lock();
        if (!attachment || entry.content != m_content)
            continue;
        shown = true;
        const QSizeF before = attachment->boxSize();
        // A null image, as from a failed fetch, gets an empty place and the display size of a zero
        // size.
        const QSizeF place = image.isNull() ? QSizeF() : source;
        const QSizeF maxSize = TesseraAttributedLabelHtml::displaySize(image.isNull() ? QSizeF(0, 0) : source,
                                                                       entry.screenWidth);
        // The height before this turn's arrivals is taken once, before the first place changes.
        if (m_heightBeforeArrivals < 0) {
            // A throwaway probe with the new content and sizes shows whether the box would change.
            // The height is stored only then, so arrivals that keep their box size report nothing.
            // A value below zero means no height has been taken in this turn yet.
            TesseraAttributedLabelAttachment probe;
            probe.setContent(image);
            probe.setPlaceSize(place);
            probe.setMaxSize(maxSize);
            if (probe.boxSize() != before)
                m_heightBeforeArrivals = fittedHeight();
        }
        attachment->setContent(image);
        attachment->setPlaceSize(place);
        attachment->setMaxSize(maxSize);
        attachment->setWaiting(false);
        // Only a real image is recorded for later release and refetch.
        if (!image.isNull())
            keepShownPicture(attachment, address, entry.bound);
    }
    if (!shown)
        return;
    // The frame is reset once per arrival, after all of its entries are updated.
    resetTextFrame();
    // Several arrivals in the same turn share one posted picturesSettled, so the delegate hears a
    // single change from the first height taken to the final one.
    if (!m_settlePosted) {
        m_settlePosted = true;
        MainQueue::post([this] { picturesSettled(); }, this);
    }
}

void TesseraAttributedLabel::picturesSettled()
{
    m_settlePosted = false;
    // The height is reset to -1 for the next batch. A value of -1 means no box changed, so nothing
    // is reported.
    const double before = std::exchange(m_heightBeforeArrivals, -1);
    if (before < 0)
        return;
    const double after = fittedHeight();
    if (after == before)
        return;
    if (TesseraAttributedLabelDelegate *target = m_delegate.get())
        target->tesseraAttributedLabelDidChangeHeight(this, before, after);
}

namespace {
// A function-local static holds one limit for every label in the process, starting at
// DefaultPictureMemoryBytes.
qint64 &pictureMemoryLimit()
{
    static qint64 bytes = TesseraAttributedLabel::DefaultPictureMemoryBytes;
    return bytes;
}
}

void TesseraAttributedLabel::setPictureMemoryBytes(qint64 bytes)
{
    // A negative value restores the default. Zero is kept as given, so any counted bytes at all
    // trigger release.
    pictureMemoryLimit() = bytes >= 0 ? bytes : DefaultPictureMemoryBytes;
}

qint64 TesseraAttributedLabel::pictureMemoryBytes()
{
    return pictureMemoryLimit();
}

void TesseraAttributedLabel::keepShownPicture(const std::shared_ptr<TesseraAttributedLabelAttachment> &attachment,
                                              const QString &address, const QSize &bound)
{
    // Entries are keyed by the attachment's address. Calling this again for the same attachment
    // replaces its address and bound but keeps drawnAt and asked.
    ShownPicture &shown = m_shownPictures[attachment.get()];
    shown.attachment = attachment;
    shown.address = address;
    shown.bound = bound;
}

qint64 TesseraAttributedLabel::pictureBytes() const
{
    // Each image is counted once by its cacheKey, and waiting attachments are not counted. For
    // example, two attachments sharing one 400x300 32-bit image add 480000 bytes once, not twice.
    QSet<qint64> counted;
    qint64 bytes = 0;
    for (const ShownPicture &shown : m_shownPictures) {
        const auto attachment = shown.attachment.lock();
        const QImage image = attachment ? attachment->image() : QImage();
        if (image.isNull() || attachment->isWaiting() || counted.contains(image.cacheKey()))
            continue;
        counted.insert(image.cacheKey());
        bytes += image.sizeInBytes();
    }
    return bytes;
}

void TesseraAttributedLabel::releasePicturesOutOfSight()
{
    if (pictureBytes() <= pictureMemoryLimit())
        return;
    // The sight is the visible bounding rect grown by one screen height above and below. A hidden
    // label, or an empty visible region, leaves the sight empty, so every shown picture is
    // released, including one never drawn (null drawnAt).
    QRectF sight;
    if (isVisible()) {
        sight = QRectF(visibleRegion().boundingRect());
        if (!sight.isEmpty())
            sight.adjust(0, -Screen::height(), 0, Screen::height());
    }
    for (ShownPicture &shown : m_shownPictures) {
        const auto attachment = shown.attachment.lock();
        if (!attachment || attachment->isWaiting() || (!shown.drawnAt.isNull() && shown.drawnAt.intersects(sight)))
            continue;
        // Its place stays: the layout does not change.
        attachment->setContent(QImage());
        // Marking it waiting leaves it out of pictureBytes and out of later release passes.
        attachment->setWaiting(true);
    }
}

void TesseraAttributedLabel::pictureBackInSight(const TesseraAttributedLabelAttachment *key)
{
    // A cache hit refills at once. Otherwise asked allows only one fetch per shown picture until
    // its callback runs.
    auto it = m_shownPictures.find(key);
    if (it == m_shownPictures.end() || it->asked)
        return;
    const auto attachment = it->attachment.lock();
    if (!attachment)
        return;
    PictureStore &store = PictureStore::shared();
    const QString cacheName = TesseraAttributedLabelHtml::cacheName(it->address);
    if (const auto picture = store.cached(it->address, cacheName, it->bound)) {
        attachment->setContent(picture->image);
        attachment->setWaiting(false);
        return;
    }
    it->asked = true;
    const quint64 content = m_content;
    store.fetch(it->address, cacheName, it->bound, pictureScope(), this,
                [this, key, content](const PictureStore::Picture &picture) {
                    // The callback gives up if the content changed or the entry is gone. It clears
                    // asked even when the image is null, so a later call can try again. On success
                    // it repaints only the rect where the picture was last drawn.
                    auto shown = m_shownPictures.find(key);
                    if (content != m_content || shown == m_shownPictures.end())
                        return;
                    shown->asked = false;
                    const auto attachment = shown->attachment.lock();
                    if (!attachment || picture.image.isNull())
                        return;
                    attachment->setContent(picture.image);
                    attachment->setWaiting(false);
                    update(shown->drawnAt.toAlignedRect());
                });
}

QObject *TesseraAttributedLabel::pictureScope() const
{
    // The nearest Page ancestor, or null when there is none, is the scope that fetches run in.
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *page = qobject_cast<Page *>(ancestor))
            return page;
    }
    return nullptr;
}

double TesseraAttributedLabel::fittedHeight() const
{
    // The height needed at the label's current width with no height bound.
    return sizeThatFits(QSizeF(frameOf(this).width(), std::numeric_limits<double>::max())).height();
}

void TesseraAttributedLabel::followFittedHeight(double oldHeight, double newHeight)
{
    const QRectF frame = frameOf(this);
    // The label acts only when its frame still has the old height, within half a point; otherwise
    // it just repaints. For example, a frame of 120 going from 120 to 180 gives a delta of 60, and
    // siblings whose top is at or below 120 (less 0.01) move down by 60.
    if (std::abs(frame.height() - oldHeight) > 0.5 || newHeight == oldHeight) {
        update();
        return;
    }
    const double delta = newHeight - oldHeight;
    setFrame(QRectF(frame.topLeft(), QSizeF(frame.width(), newHeight)));
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    const auto siblings = parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *sibling : siblings) {
        const QRectF placed = frameOf(sibling);
        if (sibling != this && placed.top() >= frame.bottom() - 0.01)
            ::setFrame(sibling, placed.translated(0, delta));
    }
    // Only the nearest ScrollView ancestor is looked at. Its content grows by delta only when the
    // label's parent is its content view, and the loop stops either way.
    for (QWidget *ancestor = parent->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        auto *scroll = qobject_cast<ScrollView *>(ancestor);
        if (!scroll)
            continue;
        if (scroll->contentView() == parent) {
            const QSizeF size = scroll->contentSize();
            scroll->setContentSize(QSizeF(size.width(), size.height() + delta));
        }
        break;
    }
}
