#pragma once

#include "ScrollView.h"
#include "TableView.h"

#include <QWidget>

// The home page's table of the column shown, once it has rows: the one whose container stands
// at the pager's page (the controls carry their field names).
inline TableView *shownTableWithRows(const QWidget *home)
{
    const auto *pager = home ? home->findChild<ScrollView *>(QStringLiteral("scrollViewOfRoot")) : nullptr;
    if (!pager)
        return nullptr;
    for (int tag = 1; tag <= 3; ++tag) {
        auto *table = home->findChild<TableView *>(QStringLiteral("tableView%1").arg(tag));
        if (table && table->parentWidget() && table->parentWidget()->x() == pager->contentOffset().x()
            && table->numberOfRowsInSection(0) > 0)
            return table;
    }
    return nullptr;
}
