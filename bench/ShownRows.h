#pragma once

#include "ScrollView.h"
#include "TableView.h"

#include <QPointer>
#include <QWidget>

// The home page's table of the column shown, once it has rows: the one whose container stands
// at the pager's page (the controls carry their field names). The pager and the tables are
// looked up in the page's tree once and remembered, so that asking at every paint and every turn
// of the event loop, as the start benchmark does, adds next to nothing to what it measures.
class ShownRows
{
public:
    explicit ShownRows(const QWidget *home) : m_home(home) {}

    TableView *table()
    {
        if (!m_home)
            return nullptr;
        if (!m_pager)
            m_pager = m_home->findChild<ScrollView *>(QStringLiteral("scrollViewOfRoot"));
        if (!m_pager)
            return nullptr;
        for (int tag = 1; tag <= TableCount; ++tag) {
            QPointer<TableView> &table = m_tables[tag - 1];
            if (!table)
                table = m_home->findChild<TableView *>(QStringLiteral("tableView%1").arg(tag));
            if (table && table->parentWidget() && table->parentWidget()->x() == m_pager->contentOffset().x()
                && table->numberOfRowsInSection(0) > 0)
                return table;
        }
        return nullptr;
    }

private:
    static const int TableCount = 3;
    QPointer<const QWidget> m_home;
    QPointer<ScrollView> m_pager;
    QPointer<TableView> m_tables[TableCount];
};

inline TableView *shownTableWithRows(const QWidget *home)
{
    return ShownRows(home).table();
}
