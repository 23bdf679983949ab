#include "ActivityListPage.h"

#include "ActivityCells.h"
#include "ActivityDataDelegate.h"
#include "Fonts.h"
#include "Format.h"
#include "Label.h"
#include "LoadingCover.h"
#include "Screen.h"
#include "TableView.h"

#include <algorithm>

// One request in flight, with its own loader. The loader's answer names no request, so each
// request answers through its own delegate, by which the list knows the page it asked for; the
// page holds it until the answer or the failure comes (or a pull-down drops it). One the page has
// dropped, or a page gone away, hears nothing.
struct ActivityListPage::Request : public ActivityDataDelegate
{
    ActivityListPage *owner = nullptr;
    ActivityDataPtr loader;

    void ReturnActivityListOfUser(const ActivityCollectionsPtr &list) override
    {
        ActivityListPage *const page = owner;
        page->forget(this);
        page->receive(this, list);
    }
    void RequestFailed(const BaseData *failed) override
    {
        ActivityListPage *const page = owner;
        const bool newest = failed && failed == page->activityData.get();
        page->forget(this);
        page->requestFailed(this, newest);
    }
};

ActivityListPage::ActivityListPage(qint64 listPageSize, QWidget *parent)
    : ListPage(parent)
    , m_activities(quint64(listPageSize))
{
    setObjectName(QStringLiteral("UserActivityListGen"));
    m_rows.count = [this] { return int(arrayActivity().size()); };
    m_rows.height = [](int) { return 80.0; };
    m_rows.cell = [this](TableView *table, int row) -> TableViewCell * {
        return TableSource::dequeueFilled<ActivityTableViewCell1>(
            table, CellIdentifier, arrayActivity(), row, [](auto *cell, const Activity &activity) { cell->fill(activity); });
    };
    m_rows.select = [](int) {};
}

ActivityListPage::~ActivityListPage() = default;

void ActivityListPage::forget(Request *request)
{
    // The request object may be the caller: keep it alive until the caller returns.
    auto found = std::find_if(m_requests.begin(), m_requests.end(),
                              [request](const std::shared_ptr<Request> &held) { return held.get() == request; });
    if (found == m_requests.end())
        return;
    m_finished = *found;
    m_requests.erase(found);
}

void ActivityListPage::initLoading()
{
    viewOfLoading = coverWholePage();
}

void ActivityListPage::initTableView()
{
    if (!tableViewOfActivity) {
        tableViewOfActivity =
            addRowList(this, contentFrame(), &m_rows, Pull::DownAndUp, "tableViewOfActivity", CellIdentifier,
                       [](const QString &identifier) { return new ActivityTableViewCell1(identifier); });
    }
    if (!labelEmpty)
        labelEmpty = makeEmptyLabel(QStringLiteral("暂时还没有活动！"));
    if (viewOfLoading && viewOfLoading->isShown())
        viewOfLoading->raise();
}

void ActivityListPage::loadData()
{
    site = Site::fromConfig();
    sendRequest();
}

void ActivityListPage::sendRequest()
{
    auto request = std::make_shared<Request>();
    request->owner = this;
    request->loader = std::make_shared<ActivityData>();
    request->loader->delegate.reset(static_cast<ActivityDataDelegate *>(request.get()));
    activityData = request->loader;
    // Held and asked before the call: an answer from the cache arrives inside it.
    m_requests.push_back(request);
    m_activities.asking(request.get());
    if (activityData->GetListOfUser(site, userInfo, pageIndex(), pageSize(), true) != 0) {
        forget(request.get());
        requestFailed(request.get(), true); // refused: no answer will come
    }
    m_finished.reset();
}

void ActivityListPage::receive(Request *request, const ActivityCollectionsPtr &list)
{
    activityCollections = list;
    // A page that overtook the one before it waits for it; one of the round before a pull-down
    // goes. No list at all is asked for again like a failed page.
    if (list)
        m_activities.receive(request, list->ArrayList);
    else
        m_activities.failed(request);
    finishLoaded();
}

void ActivityListPage::clearList()
{
    m_activities.clear();
    m_requests.clear();
}

void ActivityListPage::restartList()
{
    // A new round: what the earlier requests bring no longer counts.
    m_activities.restart();
    m_requests.clear();
}

void ActivityListPage::advanceList()
{
    m_activities.advance();
}

void ActivityListPage::finishLoaded()
{
    finishLoading(tableViewOfActivity, labelEmpty, arrayActivity().isEmpty());
}

void ActivityListPage::headerRereshing()
{
    restartList();
    if (activityData)
        activityData->RemoveCacheDir();
    loadData();
}

void ActivityListPage::footerRereshing()
{
    advanceList();
    loadData();
}

void ActivityListPage::requestFailed(Request *request, bool newest)
{
    dropRequest(m_activities, request, tableViewOfActivity);
    if (!newest)
        return; // an older request; the newest one still answers or fails
    ListPage::RequestFailed(activityData.get());
}
