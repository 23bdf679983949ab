/*
 * Places the items of section 0 in a vertical grid. itemsPerRow counts how many item widths fit in
 * the inset width at the minimum spacing, and columnStep shares out the room left over between
 * them. Each item's frame then follows from its index alone, by row and column. The content size
 * and the rect query are both built from those frames, so all three read itemsPerRow for the
 * view's present width.
 */
#include "CollectionViewWrappingLayout.h"

#include <cmath>

CollectionViewWrappingLayout::CollectionViewWrappingLayout()
{
    setScrollDirection(ScrollDirection::Vertical);
}

double CollectionViewWrappingLayout::rowWidth() const
{
    const double width = collectionView() ? collectionView()->width() : 0;
    // Clamped at zero, so a view narrower than its insets gives an empty row rather than a
    // negative width.
    return qMax(0.0, width - sectionInset().left() - sectionInset().right());
}

int CollectionViewWrappingLayout::itemsPerRow() const
{
    const double item = itemSize().width();
    // A zero or negative item width would make the division meaningless, so one item per row is
    // assumed.
    if (item <= 0)
        return 1;
    // One spacing is added to the width because n items need only n-1 gaps. For example, a 320 row
    // with 100-wide items and spacing 10 gives floor(330/110) = 3.
    return qMax(1, int(std::floor((rowWidth() + m_interitemSpacing) / (item + m_interitemSpacing))));
}

double CollectionViewWrappingLayout::columnStep() const
{
    const int n = itemsPerRow();
    const double item = itemSize().width();
    // With one item per row every column index is 0, so the step never moves an item.
    if (n < 2)
        return item + m_interitemSpacing;
    // The room left in a full row goes evenly between its items.
    return item + qMax(m_interitemSpacing, (rowWidth() - n * item) / (n - 1));
}

QSizeF CollectionViewWrappingLayout::collectionViewContentSize() const
{
    const int count = collectionView() ? collectionView()->numberOfItemsInSection(0) : 0;
    const double width = collectionView() ? collectionView()->width() : 0;
    // Ceiling division: 7 items at 3 per row need 3 rows. With 0 items there are 0 rows, and the
    // qMax below keeps the line spacing from going negative.
    const int rows = (count + itemsPerRow() - 1) / itemsPerRow();
    const double height = rows * itemSize().height() + qMax(0, rows - 1) * minimumLineSpacing();
    return QSizeF(width, sectionInset().top() + height + sectionInset().bottom());
}

CollectionViewLayoutAttributes
CollectionViewWrappingLayout::layoutAttributesForItemAtIndexPath(const IndexPath &indexPath) const
{
    const int n = itemsPerRow();
    // The index path's row is used as the flat item index; its section does not enter the frame.
    const int row = indexPath.row / n;
    const int column = indexPath.row % n;
    const QPointF origin(sectionInset().left() + column * columnStep(),
                         sectionInset().top() + row * (itemSize().height() + minimumLineSpacing()));
    return {indexPath, QRectF(origin, itemSize())};
}

QList<CollectionViewLayoutAttributes> CollectionViewWrappingLayout::layoutAttributesForElementsInRect(const QRectF &rect) const
{
    QList<CollectionViewLayoutAttributes> result;
    const int count = collectionView() ? collectionView()->numberOfItemsInSection(0) : 0;
    // Every item's frame is computed and tested, so the cost grows with the item count, whatever
    // the rect.
    for (int i = 0; i < count; ++i) {
        const CollectionViewLayoutAttributes attributes = layoutAttributesForItemAtIndexPath(IndexPath{0, i});
        if (attributes.frame.intersects(rect))
            result.append(attributes);
    }
    return result;
}
