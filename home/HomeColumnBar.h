#pragma once

#include "ClientColumnCollections.h"
#include "CollectionView.h"

#include <QPointer>
#include <functional>

class Button;

// The top bar of the home page: the newspaper button, a rule, the column titles (the current
// column's red and two points larger), a rule and the search button.
class HomeColumnBar : public CollectionViewDataSource, public CollectionViewDelegate
{
public:
    // The columns shown and the current one, as the page holds them.
    std::function<ClientColumnCollectionsPtr()> columns;
    std::function<ClientColumnPtr()> current;
    std::function<void(Button *sender)> newspaper;
    std::function<void(Button *sender)> search;
    // A tapped column title, by its position.
    std::function<void(int position)> selected;

    // Makes what is not there yet in the page and shows the titles again.
    void initTop(QWidget *page);
    // Centres a title in the bar a moment later (after the pager has settled), and marks it.
    void scrollTopBarLater(int item, QObject *context);

    int numberOfSectionsInCollectionView(CollectionView *collectionView) override;
    int collectionViewNumberOfItemsInSection(CollectionView *collectionView, int section) override;
    CollectionViewCell *collectionViewCellForItemAtIndexPath(CollectionView *collectionView,
                                                             const IndexPath &indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(CollectionView *collectionView, const IndexPath &indexPath) override;

    QPointer<Button> buttonOfTopLeft;
    QPointer<Button> buttonOfTop2;
    QPointer<CollectionView> collectionViewOfNav;
    QPointer<Button> buttonOfTop7;
    QPointer<Button> buttonOfTopRight;
};
