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
class Button;
class CustomNavigationController;
class Label;
class LoadingCover;
class TableView;

// What the two lists of the user's activities share: the rows (title and creation time, 80
// high, a tap does nothing), the empty text, paging with pull-down and pull-up, the loading
// cover and the end of a load. Each request has its own loader, and each answer takes the place
// of the page its request asked for, so asking for a page again never shows its activities
// twice. Its controls carry their field names as object names.
class ActivityListPage : public ListPage
{
    Q_OBJECT
public:
    ~ActivityListPage() override;

    static constexpr const char *CellIdentifier = "Table_View_Cell";

    qint64 pageIndex = 1;
    qint64 pageSize = 10;
    QPointer<CustomNavigationController> customNavigationController;
    SitePtr site;
    UserInfoPtr userInfo;
    ActivityDataPtr activityData;
    ActivityCollectionsPtr activityCollections;
    QList<ActivityPtr> arrayActivity;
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
    virtual void headerRereshing();
    virtual void footerRereshing();
    void pullDown() override { headerRereshing(); }
    void pullUp() override { footerRereshing(); }
    void didReceiveMemoryWarning() override {}

    // The answer to the request asked for `page`.
    void ReturnActivityListOfUser(const ActivityCollectionsPtr &list, quint64 page);
    // A failed request: the cover goes, the pulls end, and a pull-up that failed is not
    // counted, so the next one asks for that page again.
    void requestFailed(quint64 page, bool newest);

protected:
    explicit ActivityListPage(QWidget *parent = nullptr);
    // Sends the request for page pageIndex with the loader made for it.
    void sendRequest();

private:
    struct Request;
    void forget(Request *request);
    std::vector<std::shared_ptr<Request>> m_requests;
    std::shared_ptr<Request> m_finished;
    TableSource m_rows;
};
