#pragma once

#include "CellListView.h"
#include "CellReusePool.h"
#include "IndexPath.h"
#include "View.h"
#include "WeakRef.h"

#include <QHash>
#include <QList>
#include <QMarginsF>
#include <QPointer>
#include <QSizeF>
#include <functional>
#include <memory>

class CollectionView;

// An item of a collection view; subviews go on the cell itself.
class CollectionViewCell : public View
{
    Q_OBJECT
public:
    explicit CollectionViewCell(const QRectF &frame, QWidget *parent = nullptr);
    QString reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(const QString &identifier) { m_reuseIdentifier = identifier; }
    virtual void prepareForReuse() {}

private:
    template <typename> friend class CellReusePool;
    QString m_reuseIdentifier;
    CellReuseTag m_reuse;
};

struct CollectionViewLayoutAttributes
{
    IndexPath indexPath;
    QRectF frame;
    QPointF center() const { return frame.center(); }
};

// Lays items out in one line along the scroll direction, all of one size, separated by the
// minimum line spacing, inside the section insets.
class CollectionViewFlowLayout
{
public:
    enum class ScrollDirection { Vertical, Horizontal };

    virtual ~CollectionViewFlowLayout() = default;

    QSizeF itemSize() const { return m_itemSize; }
    void setItemSize(const QSizeF &size) { m_itemSize = size; }
    ScrollDirection scrollDirection() const { return m_direction; }
    void setScrollDirection(ScrollDirection direction) { m_direction = direction; }
    double minimumLineSpacing() const { return m_lineSpacing; }
    void setMinimumLineSpacing(double spacing) { m_lineSpacing = spacing; }
    QMarginsF sectionInset() const { return m_inset; }
    void setSectionInset(const QMarginsF &inset) { m_inset = inset; }

    CollectionView *collectionView() const { return m_collectionView; }

    // The whole content's size for the collection view's item count.
    virtual QSizeF collectionViewContentSize() const;
    // Items whose frames meet the rectangle, in item order.
    virtual QList<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const QRectF &rect) const;
    virtual CollectionViewLayoutAttributes layoutAttributesForItemAtIndexPath(const IndexPath &indexPath) const;
    // Where a drag released with that proposal and speed should come to rest; by default
    // the proposal itself.
    virtual QPointF targetContentOffsetForProposedContentOffset(const QPointF &proposed, const QPointF &velocity)
    {
        Q_UNUSED(velocity);
        return proposed;
    }
    virtual bool shouldInvalidateLayoutForBoundsChange(const QRectF &newBounds)
    {
        Q_UNUSED(newBounds);
        return false;
    }

private:
    friend class CollectionView;
    CollectionView *m_collectionView = nullptr;
    QSizeF m_itemSize = QSizeF(50, 50);
    ScrollDirection m_direction = ScrollDirection::Vertical;
    double m_lineSpacing = 10;
    QMarginsF m_inset;
};

class CollectionViewDataSource : public Referable
{
public:
    virtual int numberOfSectionsInCollectionView(CollectionView *collectionView)
    {
        Q_UNUSED(collectionView);
        return 1;
    }
    virtual int collectionViewNumberOfItemsInSection(CollectionView *collectionView, int section) = 0;
    virtual CollectionViewCell *collectionViewCellForItemAtIndexPath(CollectionView *collectionView,
                                                                     const IndexPath &indexPath) = 0;
};

class CollectionViewDelegate : public ScrollViewDelegate
{
public:
    virtual void collectionViewDidSelectItemAtIndexPath(CollectionView *collectionView, const IndexPath &indexPath)
    {
        Q_UNUSED(collectionView);
        Q_UNUSED(indexPath);
    }
};

// A scrolling view of items placed by its flow layout (one section is enough here). Items are
// made through the data source from registered cell classes and reused by identifier. When
// a drag is released, the layout decides where the content comes to rest.
class CollectionView : public CellListView
{
    Q_OBJECT
public:
    enum class ScrollPosition { CenteredHorizontally, Left, Right };

    // The view owns the layout.
    CollectionView(const QRectF &frame, CollectionViewFlowLayout *layout, QWidget *parent = nullptr);
    ~CollectionView() override;

    CollectionViewFlowLayout *collectionViewLayout() const { return m_layout.get(); }
    void setDataSource(CollectionViewDataSource *dataSource);
    void setCollectionDelegate(CollectionViewDelegate *delegate);

    void registerCellClass(const QString &reuseIdentifier,
                           std::function<CollectionViewCell *(const QRectF &frame)> factory);
    // A cell from the queue of that identifier or a new one, given the frame of the item.
    CollectionViewCell *dequeueReusableCellWithReuseIdentifier(const QString &reuseIdentifier,
                                                               const IndexPath &indexPath);

    int numberOfItemsInSection(int section) const;
    CollectionViewCell *cellForItemAtIndexPath(const IndexPath &indexPath) const;
    // The position of an item shown by this view, or {-1, -1}.
    IndexPath indexPathForCell(const CollectionViewCell *cell) const;
    QList<CollectionViewCell *> visibleCells() const;
    void scrollToItemAtIndexPath(const IndexPath &indexPath, ScrollPosition position, bool animated);
    // Acts as a tap on the item.
    void selectItemAtIndexPath(const IndexPath &indexPath);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool hasDataSource() const override { return m_dataSource.get() != nullptr; }
    bool loadData() override;
    bool layoutCells() override;
    // The layout decides where a released drag comes to rest.
    void willEndDragging(const QPointF &velocity, QPointF *targetContentOffset) override;

private:
    bool isItem(const IndexPath &indexPath) const;

    std::unique_ptr<CollectionViewFlowLayout> m_layout;
    WeakRef<CollectionViewDataSource> m_dataSource;
    WeakRef<CollectionViewDelegate> m_collectionDelegate;
    QHash<QString, std::function<CollectionViewCell *(const QRectF &)>> m_factories;
    CellReusePool<CollectionViewCell> m_cells; // items on screen, in the queues and lent out
    int m_itemCount = 0;
};
