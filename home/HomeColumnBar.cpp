/*
 * Builds the home page's top bar and serves its column titles. initTop lays out, left to right at
 * status-bar height, a square newspaper button, a 5-point rule, the scrolling title strip, another
 * rule and a square search button. Each piece is made only if missing, and every call ends by
 * reloading the titles. Titles come from the columns and current callbacks, and taps go out
 * through newspaper, search and selected, so the bar holds no column state of its own.
 */
#include "HomeColumnBar.h"

#include "Button.h"
#include "Format.h"
#include "Geometry.h"
#include "Images.h"
#include "LineLayout.h"
#include "MainQueue.h"
#include "Screen.h"
#include "TopNavUICollectionViewCell.h"

namespace {
// Makes a bar button once; false when it was there already.
bool make(QPointer<Button> &slot, QWidget *page, const char *name, const QRectF &frame)
{
    // A filled slot makes nothing, and the false return has the caller skip styling and actions
    // too.
    if (slot)
        return false;
    slot = new Button(page);
    slot->setObjectName(QLatin1String(name));
    setFrame(slot, frame);
    slot->setAdjustsImageWhenHighlighted(false);
    slot->show();
    return true;
}
}

void HomeColumnBar::initTop(QWidget *page)
{
    const double W = Screen::width();
    // T is both the bar height and the side of the square buttons.
    const double T = Screen::pick(44, 40, 35);
    const double S = Screen::statusBarHeight();
    if (make(buttonOfTopLeft, page, "buttonOfTopLeft", QRectF(0, S, T, T))) {
        buttonOfTopLeft->setBackgroundColor(Qt::white);
        buttonOfTopLeft->setImage(Images::named(QStringLiteral("t_col")));
        buttonOfTopLeft->setImageEdgeInsets(QMarginsF(10, 10, 10, 10));
        // Taps are passed on only while newspaper is set.
        buttonOfTopLeft->addAction(Button::Event::TouchUpInside, [this](Button *sender) {
            if (newspaper)
                newspaper(sender);
        });
    }
    if (make(buttonOfTop2, page, "buttonOfTop2", QRectF(T - 5, S, 5, T)))
        buttonOfTop2->setBackgroundImage(Images::named(QStringLiteral("t_line")));
    if (!collectionViewOfNav) {
        // The strip fills the gap between the two rules: with W 375 and T 44 it starts at 44 and
        // is 282 wide, ending at 326, where the right rule begins.
        collectionViewOfNav = new CollectionView(QRectF(T, S, W - 2 * T - 5, T), new LineLayout, page);
        collectionViewOfNav->setObjectName(QStringLiteral("collectionViewOfNav"));
        collectionViewOfNav->setBackgroundColor(Format::GetColorWithHex(0xFFFFFF));
        collectionViewOfNav->setShowsHorizontalScrollIndicator(false);
        collectionViewOfNav->registerCellClass(QStringLiteral("COL_VIEW_CELL"),
                                               [](const QRectF &frame) -> CollectionViewCell * {
                                                   return new TopNavUICollectionViewCell(frame);
                                               });
        collectionViewOfNav->setDataSource(this);
        collectionViewOfNav->setCollectionDelegate(this);
        collectionViewOfNav->show();
    }
    if (make(buttonOfTop7, page, "buttonOfTop7", QRectF(W - T - 5, S, 5, T)))
        buttonOfTop7->setBackgroundImage(Images::named(QStringLiteral("t_line")));
    if (make(buttonOfTopRight, page, "buttonOfTopRight", QRectF(W - T, S, T, T))) {
        buttonOfTopRight->setImage(Images::named(QStringLiteral("t_search")));
        buttonOfTopRight->setImageAspectFit(true);
        buttonOfTopRight->addAction(Button::Event::TouchUpInside, [this](Button *sender) {
            if (search)
                search(sender);
        });
    }
    collectionViewOfNav->reloadData();
}

void HomeColumnBar::scrollTopBarLater(int item, QObject *context)
{
    // A tenth of a second later, if the strip still exists, the item is centred and the titles
    // reload, so the mark follows current().
    MainQueue::postAfter(
        0.1,
        [this, item] {
            if (!collectionViewOfNav)
                return;
            collectionViewOfNav->scrollToItemAtIndexPath(IndexPath{0, item},
                                                         CollectionView::ScrollPosition::CenteredHorizontally, true);
            collectionViewOfNav->reloadData();
        },
        context);
}

int HomeColumnBar::numberOfSectionsInCollectionView(CollectionView *)
{
    return 1;
}

int HomeColumnBar::collectionViewNumberOfItemsInSection(CollectionView *, int)
{
    // With no callback or no collections there are no titles.
    const ClientColumnCollectionsPtr all = columns ? columns() : nullptr;
    return all ? int(all->ArrayList.size()) : 0;
}

CollectionViewCell *HomeColumnBar::collectionViewCellForItemAtIndexPath(CollectionView *collectionView,
                                                                        const IndexPath &indexPath)
{
    auto *cell = static_cast<TopNavUICollectionViewCell *>(
        collectionView->dequeueReusableCellWithReuseIdentifier(QStringLiteral("COL_VIEW_CELL"), indexPath));
    const ClientColumnCollectionsPtr all = columns ? columns() : nullptr;
    // A missing cell, missing collections or a row outside the list returns the cell unfilled.
    if (!cell || !all || indexPath.row < 0 || indexPath.row >= all->ArrayList.size())
        return cell;
    const ClientColumnPtr &column = all->ArrayList.at(indexPath.row);
    const ClientColumnPtr shown = current ? current() : nullptr;
    // The current title is matched by ClientColumnId, not by object.
    cell->showTitle(column->ClientColumnName, shown && shown->ClientColumnId == column->ClientColumnId);
    return cell;
}

void HomeColumnBar::collectionViewDidSelectItemAtIndexPath(CollectionView *, const IndexPath &indexPath)
{
    // Only the position is reported; the page decides what to show.
    if (selected)
        selected(indexPath.row);
}
