/*
 * Answers a table's data-source and delegate calls from the function members, falling back to no
 * rows, a null row, a height of 44 and no action wherever a function is unset.
 */
#include "TableSource.h"

void TableSource::attach(TableView *table)
{
    if (!table)
        return;
    table->setDataSource(this);
    table->setTableDelegate(this);
}

int TableSource::tableViewNumberOfRowsInSection(TableView *, int section)
{
    // Only section 0 has rows, and a negative count from `count` becomes 0.
    return section == 0 && count ? qMax(0, count()) : 0;
}

TableViewCell *TableSource::tableViewCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    return cell ? cell(tableView, indexPath.row) : nullptr;
}

double TableSource::tableViewHeightForRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    return height ? height(indexPath.row) : 44;
}

void TableSource::tableViewDidSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    if (select)
        select(indexPath.row);
}
