#pragma once

#include "TableView.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

// The rows of one table, given as functions: how many, the row at a position, its height and
// what a tap on it does. A page keeps one source per table instead of implementing the whole
// table protocol itself and telling its tables apart by their tags. The table holds the source
// weakly; the page owns it.
class TableSource : public TableViewDataSource, public TableViewDelegate
{
public:
    std::function<int()> count;
    // The table takes the row it is given. Nothing is drawn for a null row.
    std::function<TableViewCell *(TableView *table, int row)> cell;
    // 44 when unset, as a table asks by default.
    std::function<double(int row)> height;
    std::function<void(int row)> select;

    // A row of class Cell from the table's queue under the identifier, filled by `fill` with the
    // record at `row` when there is one (a row past the end or for a null record stays as it
    // came). Null when the queue gives no such row.
    template <class Cell, class Record, class Fill>
    static Cell *dequeueFilled(TableView *table, const char *identifier, const QList<std::shared_ptr<Record>> &records,
                               int row, Fill fill)
    {
        auto *cell = qobject_cast<Cell *>(table->dequeueReusableCellWithIdentifier(QLatin1String(identifier)));
        if (cell && row >= 0 && row < records.size() && records.at(row))
            fill(cell, *records.at(row));
        return cell;
    }

    // The rows as the page's own table methods give them for `table` (a pointer the page keeps,
    // read at each call): tableViewNumberOfRowsInSection and tableViewCellForRowAtIndexPath, and
    // tableViewHeightForRowAtIndexPath and tableViewDidSelectRowAtIndexPath where the page has them.
    template <class Page>
    void answerFrom(Page *page, const QPointer<TableView> &table)
    {
        count = [page, &table] { return page->tableViewNumberOfRowsInSection(table, 0); };
        cell = [page](TableView *shown, int row) { return page->tableViewCellForRowAtIndexPath(shown, row); };
        if constexpr (requires { page->tableViewHeightForRowAtIndexPath(table, 0); })
            height = [page, &table](int row) { return page->tableViewHeightForRowAtIndexPath(table, row); };
        if constexpr (requires { page->tableViewDidSelectRowAtIndexPath(table, 0); })
            select = [page, &table](int row) { page->tableViewDidSelectRowAtIndexPath(table, row); };
    }

    // Makes this the table's data source and delegate.
    void attach(TableView *table);

    int tableViewNumberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
};
