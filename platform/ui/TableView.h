#pragma once

#include "CellListView.h"
#include "CellReusePool.h"
#include "IndexPath.h"
#include "RefreshControl.h"
#include "View.h"
#include "WeakRef.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <functional>

class TableView;

// A row of a table. Subviews are added to the row itself; its frame height, as set by the
// data source, is what the table reads back when a height is asked from the row.
class TableViewCell : public View
{
    Q_OBJECT
public:
    enum class SelectionStyle { None, Default };

    explicit TableViewCell(const QString &reuseIdentifier = QString(), QWidget *parent = nullptr);

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    void setSelectionStyle(SelectionStyle style) { m_selectionStyle = style; }
    SelectionStyle selectionStyle() const { return m_selectionStyle; }
    // A clear selected-background (rows made by frame use it); the row's own background
    // stays as set.
    void setSelectedBackgroundClear(bool clear) { m_selectedBackgroundClear = clear; }

    // Called when the table takes the row from its reuse queue again.
    virtual void prepareForReuse() {}

protected:
    // The two ways a row is made, neither selecting: for the table's reuse queue, at the
    // phone's default row frame (screen width x 44) with a background; or at a frame of its
    // own, clear, with a clear selected background.
    void setUpForReuse(const QColor &background);
    void setUpAtFrame(const QRectF &frame);

private:
    template <typename> friend class CellReusePool;
    QString m_reuseIdentifier;
    CellReuseTag m_reuse;
    SelectionStyle m_selectionStyle = SelectionStyle::Default;
    bool m_selectedBackgroundClear = false;
};

class TableViewDataSource : public Referable
{
public:
    virtual int numberOfSectionsInTableView(TableView *tableView)
    {
        Q_UNUSED(tableView);
        return 1;
    }
    virtual int tableViewNumberOfRowsInSection(TableView *tableView, int section) = 0;
    // The table takes ownership of the returned row (it becomes a child of the table).
    virtual TableViewCell *tableViewCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) = 0;
};

class TableViewDelegate : public ScrollViewDelegate
{
public:
    // Asked for every row at every reload and layout; 44 when not implemented. A row dequeued
    // here to be measured goes back to its queue when the call returns; a row made afresh
    // for measuring stays its maker's to delete.
    virtual double tableViewHeightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(indexPath);
        return 44;
    }
    virtual void tableViewDidSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(indexPath);
    }
    // A band above and below each section's rows; none when not implemented. The header view,
    // asked at each reload for a section whose header has a height, is placed in its band; the
    // delegate keeps it (the table only hides the ones it no longer shows). A footer is a gap.
    virtual double tableViewHeightForHeaderInSection(TableView *tableView, int section)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(section);
        return 0;
    }
    virtual QWidget *tableViewViewForHeaderInSection(TableView *tableView, int section)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(section);
        return nullptr;
    }
    virtual double tableViewHeightForFooterInSection(TableView *tableView, int section)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(section);
        return 0;
    }
};

// A vertically scrolling list of rows. Rows are asked from the data source only for the
// visible part of the list; rows scrolled away go to the reuse queue of their identifier.
// Heights are asked from the delegate for every row at each reload.
class TableView : public CellListView
{
    Q_OBJECT
public:
    enum class SeparatorStyle { None, SingleLine };
    // Section headers scroll with their rows in both styles; a grouped table is the one a page
    // builds as sections under headers.
    enum class Style { Plain, Grouped };

    explicit TableView(const QRectF &frame, QWidget *parent = nullptr);
    TableView(const QRectF &frame, Style style, QWidget *parent = nullptr);
    ~TableView() override;

    Style style() const { return m_style; }

    void setDataSource(TableViewDataSource *dataSource);
    void setTableDelegate(TableViewDelegate *delegate);
    void setSeparatorStyle(SeparatorStyle style);
    SeparatorStyle separatorStyle() const { return m_separatorStyle; }

    // Rows made by the factory when the queue of that identifier is empty.
    void registerCellClass(const QString &reuseIdentifier,
                           std::function<TableViewCell *(const QString &reuseIdentifier)> factory);
    // A row from the queue of that identifier, or a new one from the registered factory;
    // nullptr when nothing is registered under it.
    TableViewCell *dequeueReusableCellWithIdentifier(const QString &reuseIdentifier);

    int numberOfRowsInSection(int section) const;
    // The row shown at that position, or nullptr when it is not on screen.
    TableViewCell *cellForRowAtIndexPath(const IndexPath &indexPath) const;
    // The position of a row shown by this table, or {-1, -1}.
    IndexPath indexPathForCell(const TableViewCell *cell) const;
    QList<TableViewCell *> visibleCells() const;
    QRectF rectForRowAtIndexPath(const IndexPath &indexPath) const;
    // The band of a section's header, in content coordinates; null for an unknown section.
    QRectF rectForHeaderInSection(int section) const;
    // The header view shown for that section, or nullptr.
    QWidget *headerViewForSection(int section) const;
    void scrollToRowAtIndexPath(const IndexPath &indexPath, bool animated);
    // Acts as a tap on the row: the delegate hears tableViewDidSelectRowAtIndexPath.
    void selectRowAtIndexPath(const IndexPath &indexPath);

    void setTableHeaderView(QWidget *view);
    void setTableFooterView(QWidget *view);
    QWidget *tableHeaderView() const { return m_headerView; }
    QWidget *tableFooterView() const { return m_footerView; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool hasDataSource() const override { return m_dataSource.get() != nullptr; }
    bool loadData() override;
    bool layoutCells() override;

private:
    struct RowSlot
    {
        IndexPath indexPath;
        double top = 0;
        double height = 0;
    };
    struct SectionBand
    {
        double top = 0;          // of the header band
        double headerHeight = 0;
        double footerHeight = 0;
    };

    void askHeights();
    void placeSectionHeaders();
    void placeHeaderAndFooter();
    void relayoutVisible();
    // Shows `view` in place of the table's header or footer view.
    void replaceBandView(QPointer<QWidget> &band, QWidget *view);
    int slotIndex(const IndexPath &indexPath) const;

    WeakRef<TableViewDataSource> m_dataSource;
    WeakRef<TableViewDelegate> m_tableDelegate;
    SeparatorStyle m_separatorStyle = SeparatorStyle::SingleLine;
    QHash<QString, std::function<TableViewCell *(const QString &)>> m_factories;
    QList<RowSlot> m_slots;     // every row in order, with its place in the content
    QList<int> m_sectionFirst;  // index in m_slots of each section's first row
    QList<int> m_rowCounts;     // per section, as last asked
    QList<SectionBand> m_sections;             // per section, as last asked
    QList<QPointer<QWidget>> m_sectionHeaders; // per section, the header view shown
    Style m_style = Style::Plain;
    double m_headerHeight = 0;
    double m_rowsHeight = 0;
    double m_heightsWidth = -1; // width at which the heights were last asked
    CellReusePool<TableViewCell> m_cells; // rows on screen, in the queues and lent out
    QPointer<QWidget> m_separatorOverlay;
    QPointer<QWidget> m_headerView;
    QPointer<QWidget> m_footerView;
};
