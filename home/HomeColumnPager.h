#pragma once

#include "ClientColumn.h"
#include "NewsListSource.h"
#include "PicSliderCollections.h"
#include "ScrollView.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class ListPage;
class TableView;
class TableViewCell;
class View;

// The pager of the home columns: a page of the screen's width per column, and three tables that
// serve every column. Each table sits in a container that moves to the column it shows and
// keeps the rows and the slider items it shows; the tables carry the tags 1, 2 and 3, and the
// ring turns as the person swipes or picks a title: a table's left neighbour is 1 → 2 → 3 → 1,
// its right one the other way. The current table is `currentLoadMode`. Slider answers are kept
// by column, and a table shows the slider of the column it shows, whichever column's answer
// came last.
class HomeColumnPager : public ScrollViewDelegate
{
public:
    HomeColumnPager();

    // What the pager asks of its page.
    std::function<ClientColumnPtr(qint64 position)> columnAt;
    std::function<void(const ClientColumnPtr &column, qint64 tag, qint64 loadMode)> loadData;
    // A swipe made the column at that position current; it is loaded next. (A picked title is
    // made current by the page.)
    std::function<void(const ClientColumnPtr &column, qint64 position)> becameCurrent;
    // Every switch starts: the page goes back to its first page of news.
    std::function<void()> switching;
    // The slide-out menu: whether it is open, and to open or close it.
    std::function<bool()> menuIsOpen;
    std::function<void()> openOrCloseMenu;

    // What every table's rows ask of the page: whether the current column has a slider, the
    // slider row of a table, and a tap on a document of a table.
    void setRowHandlers(std::function<bool()> hasSlider, std::function<TableViewCell *(qint64 tag)> sliderRow,
                        std::function<void(qint64 tag, int documentIndex)> selectDocument);
    void setSiteUrl(const QString &siteUrl);
    // Every row a table builds, of any layout, the slider row too, as it is handed to the table.
    std::function<void(TableViewCell *row)> rowBuilt;

    // Makes the pager in the content view and, once, the containers (table 1 at x 0, table 3
    // at W, table 2 at 2W; white, black, white) with a table each, pulled through the page.
    void build(ListPage *page, QWidget *contentView, int columnCount);
    // The loading cover's place: over the pager's page.
    QRectF coverFrame() const;

    TableView *table(qint64 tag) const;
    View *container(qint64 tag) const;
    QList<DocumentNewsPtr> &rows(qint64 tag);
    PicSliderCollectionsPtr &slider(qint64 tag);
    // The table shows the column of that tag (its CurrentIndex) from now on, and at once the
    // slider the column keeps (none before the column's first answer).
    void showColumn(qint64 tableTag, qint64 columnTag);
    // A slider answer of the column of that tag: the column keeps it, and the tables that show
    // the column show it. The tables whose slider it replaced.
    QList<qint64> keepSlider(qint64 columnTag, const PicSliderCollectionsPtr &items);
    // The table an answer of that load mode goes to: 1, 2, 3 as such, the current one below 1,
    // none (0) above 3.
    qint64 tableTagOfLoadMode(qint64 loadMode) const;

    void moveLeft();
    void moveRight();
    // Shows the column (a title was picked): the current table moves there, its neighbours
    // around it; the lists are redrawn and their pulls end three seconds later.
    void clickOfTopColumn(const ClientColumnPtr &clientColumn, QObject *context);

    void scrollViewDidScroll(ScrollView *scrollView) override;
    void scrollViewWillBeginDragging(ScrollView *scrollView) override;
    void scrollViewWillEndDragging(ScrollView *scrollView, const QPointF &velocity,
                                   QPointF *targetContentOffset) override;
    void scrollViewDidEndDecelerating(ScrollView *scrollView) override;

    static qint64 leftNeighbourOf(qint64 tag) { return tag == 1 ? 2 : tag == 2 ? 3 : 1; }
    static qint64 rightNeighbourOf(qint64 tag) { return tag == 1 ? 3 : tag == 2 ? 1 : 2; }
    static constexpr qint64 PagerTag = 20;

    QPointer<ScrollView> scrollViewOfRoot;
    QPointer<View> viewOfList1, viewOfList2, viewOfList3;
    QPointer<TableView> tableView1, tableView2, tableView3;
    QList<DocumentNewsPtr> arrayList1, arrayList2, arrayList3;
    PicSliderCollectionsPtr picSliderCollections1, picSliderCollections2, picSliderCollections3;
    qint64 currentLoadMode = 1;
    float startContentOffsetX = 0;
    float willEndContentOffsetX = 0;
    float endContentOffsetX = 0;

private:
    void move(qint64 tag, double x);
    // Makes the table current over the pager's page at x (the current one moves to oldX) and
    // the column at that position current, and loads it; null when there is no such column.
    ClientColumnPtr turnTo(qint64 tag, double x, double oldX, qint64 position);
    // Moves a neighbour table over the column at that position and loads the column into it.
    void loadNeighbour(qint64 tag, qint64 position);
    void closeMenuIfOpen();
    // The loading pictures behind the columns near the pager's page, made as they come into view.
    void placeColumnPlaceholders();

    std::array<std::unique_ptr<NewsListSource>, 3> m_rows;
    // The column each table shows, by its tag; none before the table's first load.
    std::array<std::optional<qint64>, 3> m_columnOfTable;
    // Each column's slider of its latest answer, by the column's tag.
    QHash<qint64, PicSliderCollectionsPtr> m_sliderOfColumn;
    QSet<qint64> m_placeholders;
};
