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

// One request in flight: its own loader and the page it asked for. The loader's answer names
// no request, so each request answers through its own delegate, which the page holds until the
// answer or the failure comes; one the page has dropped, or a page gone away, hears nothing.
struct ActivityListPage::Request : public ActivityDataDelegate
{
    ActivityListPage *owner = nullptr;
    quint64 page = 1;
    ActivityDataPtr loader;

    void ReturnActivityListOfUser(const ActivityCollectionsPtr &list) override
    {
        ActivityListPage *const page_ = owner;
        const quint64 asked = page;
        page_->forget(this);
        page_->ReturnActivityListOfUser(list, asked);
    }
    void RequestFailed(const BaseData *failed) override
    {
        ActivityListPage *const page_ = owner;
        const quint64 asked = page;
        const bool newest = failed && failed == page_->activityData.get();
        page_->forget(this);
        page_->requestFailed(asked, newest);
    }
};

ActivityListPage::ActivityListPage(QWidget *parent)
    : ListPage(parent)
{
    setObjectName(QStringLiteral("UserActivityListGen"));
    m_rows.count = [this] { return int(arrayActivity.size()); };
    m_rows.height = [](int) { return 80.0; };
    m_rows.cell = [this](TableView *table, int row) -> TableViewCell * {
        auto *cell = qobject_cast<ActivityTableViewCell1 *>(
            table->dequeueReusableCellWithIdentifier(QLatin1String(CellIdentifier)));
        if (cell && row >= 0 && row < arrayActivity.size() && arrayActivity.at(row))
            cell->fill(*arrayActivity.at(row));
        return cell;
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
    // Over the whole page, title bar and back button included.
    const QRectF whole(0, 0, Screen::width(), Screen::height());
    viewOfLoading = cover(whole);
    showCover(this, whole);
}

void ActivityListPage::initTableView()
{
    if (!tableViewOfActivity) {
        tableViewOfActivity = addList(this, contentFrame(), &m_rows, Pull::DownAndUp);
        tableViewOfActivity->setObjectName(QStringLiteral("tableViewOfActivity"));
        tableViewOfActivity->setSeparatorStyle(TableView::SeparatorStyle::None);
        tableViewOfActivity->registerCellClass(QLatin1String(CellIdentifier), [](const QString &identifier) {
            return new ActivityTableViewCell1(identifier);
        });
        tableViewOfActivity->show();
    }
    if (!labelEmpty) {
        labelEmpty = new Label(QRectF(0, 300, Screen::width(), 50), this);
        labelEmpty->setObjectName(QStringLiteral("labelEmpty"));
        labelEmpty->setFont(Fonts::named(QStringLiteral("ArialMT"), 19));
        labelEmpty->setTextColor(Format::GetColorWithHex(0x666666));
        labelEmpty->setAlignment(Qt::AlignCenter);
        labelEmpty->setText(QStringLiteral("暂时还没有活动！"));
        labelEmpty->hide();
    }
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
    request->page = quint64(qMax<qint64>(pageIndex, 1));
    request->loader = std::make_shared<ActivityData>();
    request->loader->delegate.reset(static_cast<ActivityDataDelegate *>(request.get()));
    activityData = request->loader;
    // Held before the call: an answer from the cache arrives inside it.
    m_requests.push_back(request);
    if (activityData->GetListOfUser(site, userInfo, pageIndex, pageSize, true) != 0)
        requestFailed(request->page, true); // refused: no answer will come
    m_finished.reset();
}

void ActivityListPage::ReturnActivityListOfUser(const ActivityCollectionsPtr &list, quint64 page)
{
    activityCollections = list;
    if (list)
        placePage(arrayActivity, page, quint64(pageSize), list->ArrayList);
    finishLoaded();
}

void ActivityListPage::finishLoaded()
{
    takeDownCover();
    if (labelEmpty) {
        labelEmpty->setVisible(arrayActivity.isEmpty());
        if (labelEmpty->isVisible())
            labelEmpty->raise();
    }
    finishLoading(tableViewOfActivity);
}

void ActivityListPage::headerRereshing()
{
    pageIndex = 1;
    if (activityData)
        activityData->RemoveCacheDir();
    loadData();
}

void ActivityListPage::footerRereshing()
{
    ++pageIndex;
    loadData();
}

void ActivityListPage::requestFailed(quint64 page, bool newest)
{
    if (!newest)
        return; // an older request; the newest one still answers or fails
    ListPage::RequestFailed(activityData.get());
    if (pageIndex > 1 && quint64(pageIndex) == page)
        --pageIndex;
}
