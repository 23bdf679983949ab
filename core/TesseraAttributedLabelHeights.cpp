/*
 * Measures row heights with hidden labels parented to the page, and keeps each label that still
 * has pictures on their way, one per key. When a kept label's height changes, the new height is
 * recorded under its key. A single posted call then reports every height that changed to the page.
 */
#include "TesseraAttributedLabelHeights.h"

#include "MainQueue.h"
#include "TesseraAttributedLabel.h"

#include <QWidget>
#include <limits>

TesseraAttributedLabelHeights::TesseraAttributedLabelHeights(QWidget *page, Changed changed)
    : m_page(page), m_changed(std::move(changed))
{
}

// The measuring labels go with the page; they hold this object weakly.
TesseraAttributedLabelHeights::~TesseraAttributedLabelHeights() = default;

double TesseraAttributedLabelHeights::measure(const QString &key, double width, const Fill &fill)
{
    // Labels whose pictures have all come are let go first, so the waiting map does not grow from
    // one measure to the next.
    sweep();
    // In the page, so that its pictures are the page's: one that fails is not asked for again.
    auto *label = new TesseraAttributedLabel(QRect(0, 0, 0, 0), m_page);
    label->hide();
    label->setFrame(QRectF(0, 0, width, 0));
    label->setDelegate(this);
    if (fill)
        fill(label);
    // Only the width limits the label, so the height is the full height its wrapped text needs.
    const double height = label->sizeThatFits(QSizeF(width, std::numeric_limits<double>::max())).height();
    // With no pictures pending the height is final; with the page gone the label was made without
    // a parent, so it is not kept either.
    if (!label->hasPicturesOnTheirWay() || !m_page) {
        delete label;
        return height;
    }
    // A key keeps only its newest label: an earlier one for the same key is let go, so a row
    // measured again reports the latest label's heights only.
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        if (it.value() == key) {
            it.key()->deleteLater();
            it = m_waiting.erase(it);
        } else {
            ++it;
        }
    }
    m_waiting.insert(label, key);
    // With m_guard as context the connection ends with this object, so a label destroyed later
    // along with the page never touches a dead map.
    QObject::connect(label, &QObject::destroyed, &m_guard, [this, label] { m_waiting.remove(label); });
    return height;
}

void TesseraAttributedLabelHeights::tesseraAttributedLabel(TesseraAttributedLabel *, const QVariant &)
{
}

void TesseraAttributedLabelHeights::tesseraAttributedLabelDidChangeHeight(TesseraAttributedLabel *label, double,
                                                                         double newHeight)
{
    // Labels already let go are no longer in the map, so their height changes are ignored.
    const auto it = m_waiting.constFind(label);
    if (it == m_waiting.constEnd())
        return;
    // Several changes of one key before the posted call runs leave only the last height.
    m_changedHeights.insert(*it, newHeight);
    if (m_posted)
        return;
    // One call is posted per batch; later changes only add to m_changedHeights until it runs.
    m_posted = true;
    MainQueue::post(
        [this] {
            m_posted = false;
            sweep();
            // Taking the map empties it, so the next batch starts fresh.
            const QHash<QString, double> heights = std::exchange(m_changedHeights, {});
            if (m_changed && !heights.isEmpty())
                m_changed(heights);
        },
        &m_guard);
}

void TesseraAttributedLabelHeights::sweep()
{
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        if (!it.key()->hasPicturesOnTheirWay()) {
            it.key()->deleteLater();
            it = m_waiting.erase(it);
        } else {
            ++it;
        }
    }
}
