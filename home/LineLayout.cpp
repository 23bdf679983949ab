/*
 * Sets up the column bar's flow layout as one horizontal line with no insets or spacing. When a
 * drag ends, it moves the proposed resting offset so that the title nearest the view's middle is
 * centred exactly.
 */
#include "LineLayout.h"

#include "Geometry.h"
#include "Screen.h"

#include <cmath>
#include <limits>

LineLayout::LineLayout()
{
    setItemSize(ItemSize());
    setScrollDirection(ScrollDirection::Horizontal);
    setSectionInset(QMarginsF(0, 0, 0, 0));
    setMinimumLineSpacing(0);
}

QSizeF LineLayout::ItemSize()
{
    // On a 375-wide narrow screen on system 7 or later: 375 - 45 - 40 = 290 visible, so each title
    // is 72.5 by 40.
    const double W = Screen::width();
    const double left = Screen::pick(49, 45, 40);
    const double right = Screen::pick(44, 40, 35);
    const float visible = float(W - left - right);
    const float width = visible * 0.25f;
    return QSizeF(width, Screen::pick(44, 40, 35));
}

bool LineLayout::shouldInvalidateLayoutForBoundsChange(const QRectF &)
{
    // Always true, so the layout is recomputed on every bounds change.
    return true;
}

QPointF LineLayout::targetContentOffsetForProposedContentOffset(const QPointF &proposed, const QPointF &)
{
    const CollectionView *view = collectionView();
    if (!view)
        return proposed;
    const QRectF bounds = frameOf(view);
    const QRectF target(proposed.x(), 0, bounds.width(), bounds.height());
    const double centerX = proposed.x() + bounds.width() / 2;
    // A sentinel larger than any real distance, so the first title found always replaces it.
    const double none = std::numeric_limits<float>::max();
    double adjustment = none;
    for (const CollectionViewLayoutAttributes &attributes : layoutAttributesForElementsInRect(target)) {
        const double distance = attributes.center().x() - centerX;
        // Strictly nearer only: of two titles equally near, the earlier one wins.
        if (std::abs(distance) < std::abs(adjustment))
            adjustment = distance;
    }
    // No title in view: the starting value is no offset to stop at.
    if (adjustment == none)
        return proposed;
    // For example, a nearest title centred at 200 with the middle at 187.5 moves the offset 12.5
    // points right.
    return QPointF(proposed.x() + adjustment, proposed.y());
}
