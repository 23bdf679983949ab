#pragma once

#include "CollectionView.h"

// A vertical flow layout that wraps: items of one size fill a row across the view's width
// inside the section insets, as many as fit at the minimum spacing, spread evenly over the
// row; then the next row starts a line spacing below.
class CollectionViewWrappingLayout : public CollectionViewFlowLayout
{
public:
    CollectionViewWrappingLayout();

    double minimumInteritemSpacing() const { return m_interitemSpacing; }
    void setMinimumInteritemSpacing(double spacing) { m_interitemSpacing = spacing; }

    // Items of one row for the view's present width (at least one).
    int itemsPerRow() const;

    QSizeF collectionViewContentSize() const override;
    QList<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const QRectF &rect) const override;
    CollectionViewLayoutAttributes layoutAttributesForItemAtIndexPath(const IndexPath &indexPath) const override;

private:
    double rowWidth() const;
    double columnStep() const;
    double m_interitemSpacing = 10;
};
