#pragma once

#include "Activity.h"
#include "ActivityCollections.h"
#include "ActivityData.h"
#include "ListPage.h"
#include "PagedList.h"
#include "Site.h"
#include "TableSource.h"
#include "UserInfo.h"

#include <QList>
#include <QPointer>
#include <memory>
#include <vector>

class ActivityIndicatorView;
class CustomNavigationController;
class Label;
class LoadingCover;
class TableView;

// What the two lists of the user's activities share: the rows (title and creation time, 80
// high, a tap does nothing), the empty text, paging with pull-down and pull-up, the loading
// cover and the end of a load. Each request has its own loader, and each answer takes the place
// of the page its request asked for, so asking for a page again never shows its activities
// twice, a page that overtakes the one before it waits for it, and a page of the round before a
// pull-down never joins the new one. Its controls carry their field names as object names.
class ActivityListPage : public ListPage
{
    Q_OBJECT
public:
    ~ActivityListPage() override;

    static constexpr const char *CellIdentifier = "Table_View_Cell";

    // The page last asked for (1 at load), the page size and the activities shown, in the
    // portal's order.
    qint64 pageIndex() const { return qint64(m_activities.pageIndex()); }
    qint64 pageSize() const { return qint64(m_activities.pageSize()); }
    const QList<ActivityPtr> &arrayActivity() const { return m_activities.rows(); }
    QPointer<CustomNavigationController> customNavigationController;
    SitePtr site;
    UserInfoPtr userInfo;
    // The loader of the latest request.
    ActivityDataPtr activityData;
    ActivityCollectionsPtr activityCollections;
    QPointer<TableView> tableViewOfActivity;
    QPointer<Label> labelEmpty;
    QPointer<LoadingCover> viewOfLoading;
    QPointer<ActivityIndicatorView> indicator; // never made

    void initLoading();
    void initTableView();
    // Asks for page pageIndex of pageSize, the cache allowed; a cached answer arrives before
    // this returns.
    virtual void loadData();
    virtual void finishLoaded();
    void headerRereshing() override;
    void footerRereshing() override;
    void didReceiveMemoryWarning() override {}

protected:
    ActivityListPage(qint64 listPageSize, QWidget *parent);
    // Sends the request for page pageIndex with the loader made for it.
    void sendRequest();
    // Empties the list; the next request asks for page 1.
    void clearList();
    // Pull-down and pull-up: the next request asks for page 1 in a new round, or for the next
    // page.
    void restartList();
    void advanceList();

private:
    struct Request;
    // The answer to a request of this page's.
    void receive(Request *request, const ActivityCollectionsPtr &list);
    // A failed request: the next pull-up asks for its page again. The newest one takes the
    // cover down and ends the pulls.
    void requestFailed(Request *request, bool newest);
    void forget(Request *request);

    PagedList<ActivityPtr> m_activities;
    std::vector<std::shared_ptr<Request>> m_requests;
    std::shared_ptr<Request> m_finished;
    TableSource m_rows;
};
