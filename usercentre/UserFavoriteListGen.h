#pragma once

#include "ListRequest.h"
#include "PagedList.h"
#include "Site.h"
#include "TableSource.h"
#include "UserFavorite.h"
#include "UserFavoriteCollections.h"
#include "UserFavoriteData.h"
#include "UserFavoriteDataDelegate.h"
#include "UserInfo.h"
#include "UserListPage.h"

#include <QList>
#include <QPointer>
#include <memory>

class Label;
class TableView;
class TableViewCell;

// "我的收藏": the logged-in user's favourites, twenty a page, with pull-down and pull-up. A row
// opens its item by the favourite's table type and can be swept away to delete it. Without a
// user the page shows a login button and loads its list when "ReloadUserFavoriteGen" tells of
// a login. Its controls carry their field names as object names.
class UserFavoriteListGen : public UserListPage, public UserFavoriteDataDelegate
{
    Q_OBJECT
public:
    explicit UserFavoriteListGen(QWidget *parent = nullptr);

    static constexpr const char *CellIdentifier = "Table_View_Cell";
    // The table type the list asks the portal for; each favourite answered carries its own.
    static constexpr qint64 ListedTableType = 1;

    SitePtr site;
    QPointer<TableView> tableViewOfUserFavorite;
    std::shared_ptr<UserFavoriteData> userFavoriteData;
    UserFavoriteCollectionsPtr userFavoriteCollections;
    QPointer<Label> labelEmpty;
    // The page last asked for (1 from the first load), the page size (20) and the favourites
    // shown, in the portal's order. Each answer takes its own page's place, whatever order
    // answers come in.
    qint64 pageIndex() const { return qint64(m_favorites.pageIndex()); }
    qint64 pageSize() const { return qint64(m_favorites.pageSize()); }
    const QList<UserFavoritePtr> &arrayUserFavorite() const { return m_favorites.rows(); }

    void initTableView();
    void loadData();
    void setupRefresh();
    void headerRereshing() override;
    void footerRereshing() override;

    int tableViewNumberOfRowsInSection(TableView *tableView, int section) const;
    double tableViewHeightForRowAtIndexPath(TableView *tableView, int row) const;
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *tableView, int row);
    void tableViewDidSelectRowAtIndexPath(TableView *tableView, int row);
    // Every row can be swept away; its confirmation button reads this.
    static QString titleForDeleteConfirmationButton() { return QStringLiteral("删除"); }
    void commitDelete(int row);

    // An answer that names no request of this page's: it counts as the current page.
    void ReturnUserFavoriteCollections(const UserFavoriteCollectionsPtr &userFavoriteCollections,
                                       const UserInfoPtr &userInfo) override;
    void ReturnUserFavoriteDeleteResult(int) override {}

protected:
    void clearList() override;
    void startList() override;

private:
    class Request;
    friend class ListRequest<UserFavoriteListGen, UserFavoriteDataDelegate>;
    void receive(const void *request, const UserFavoriteCollectionsPtr &list);
    void requestFailed(const void *request, const BaseData *loader);
    void removeEmptyLabel();

    PagedList<UserFavoritePtr> m_favorites{20};
    // The delegates of this round's requests, one each (see Request).
    QList<std::shared_ptr<Request>> m_requests;
    TableSource rows;
};
