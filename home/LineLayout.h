#pragma once

#include "CollectionView.h"

#include <QPointF>
#include <QSizeF>

// The layout of the home page's top column bar: one horizontal line of titles, four of them
// across the part of the screen between the bar's buttons, and a drag comes to rest with the
// title nearest the middle exactly centred.
class LineLayout : public CollectionViewFlowLayout
{
public:
    LineLayout();

    // A title's size for the current screen: a quarter of the screen width less the bar's
    // buttons (49 + 44 wide, 45 + 40 narrow on system 7+, 40 + 35 before), in single
    // precision, by the bar's height (44, 40, 35).
    static QSizeF ItemSize();

    bool shouldInvalidateLayoutForBoundsChange(const QRectF &newBounds) override;
    // Ignores the speed. With no title in the proposed view the proposal stands.
    QPointF targetContentOffsetForProposedContentOffset(const QPointF &proposed, const QPointF &velocity) override;
};
