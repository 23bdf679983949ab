/*
 * Builds the activities tab: a picture slider on top, a band for an activity in progress, and a
 * two-column grid of ended activities, all inside one scroll view. loadData starts two loads side
 * by side: the slider list, and the first 20 activities of the activity channel. Each answer or
 * failure sets its own loaded flag and calls finishLoaded, which acts only once both flags are
 * set. The channel answer is split by the current time into the in-progress and past lists that
 * the table and the grid read. Tapping a row, a grid item or a slider picture pushes an
 * ActivityDetailGen, or a web page for a slider with a direct address.
 */
#include "ActivityIndexGen.h"

#include "ActivityCells.h"
#include "ActivityDetailGen.h"
#include "Button.h"
#include "Channel.h"
#include "Clock.h"
#include "CollectionViewWrappingLayout.h"
#include "CustomNavigationController.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "ImageView.h"
#include "InnerWebView.h"
#include "Label.h"
#include "LoadingCover.h"
#include "NavigationController.h"
#include "PicSliderPage.h"
#include "Screen.h"
#include "ScrollView.h"
#include "TableView.h"
#include "View.h"

namespace {
// Reuse identifier used by both the registration in initView and the dequeue in the row source;
// the two must stay equal.
const char *const InProgressCell = "TableViewListCell1";
const char *const GridCell = "CollectionViewCell";

Label *heading(QWidget *band, const QRectF &frame, const QString &text, const char *name)
{
    auto *label = new Label(frame, band);
    label->setObjectName(QLatin1String(name));
    label->setFont(Fonts::named(QStringLiteral("ArialMT"), 17));
    label->setTextColor(Format::GetColorWithHex(0xFFFFFF));
    label->setBackgroundColor(Format::GetColorWithHex(0x598ED2));
    label->setNumberOfLines(0);
    label->setLineBreakMode(Label::LineBreakMode::CharWrapping);
    label->setAlignment(Qt::AlignCenter);
    label->setText(text);
    return label;
}

// An invalid date counts as second 0, so an activity without an end date falls among the past ones
// and never counts as in progress.
qint64 secondsOf(const QDateTime &date)
{
    return date.isValid() ? date.toSecsSinceEpoch() : 0;
}
}

ActivityIndexGen::ActivityIndexGen(QWidget *parent)
    : ListPage(parent)
{
    setObjectName(QStringLiteral("ActivityIndexGen"));
    // The in-progress table always has exactly one row, 100 points high to match its fixed
    // 100-point frame. That row shows the first entry of arrayActivity1 and stays unfilled when
    // that list is empty.
    m_inProgress.count = [] { return 1; };
    m_inProgress.height = [](int) { return 100.0; };
    m_inProgress.cell = [this](TableView *table, int row) -> TableViewCell * {
        auto *cell = qobject_cast<ActivityTableViewCell1 *>(
            table->dequeueReusableCellWithIdentifier(QLatin1String(InProgressCell)));
        if (!cell)
            return cell;
        cell->imageViewLine->hide();
        if (row >= 0 && row < arrayActivity1.size() && arrayActivity1.at(row)) {
            cell->fill(*arrayActivity1.at(row));
            cell->setBackgroundColor(Format::GetColorWithHex(0xF1F1F1));
        }
        return cell;
    };
    // Passes the record itself, so the detail page shows it without asking for it again.
    m_inProgress.select = [this](int row) {
        if (row >= 0 && row < arrayActivity1.size())
            openActivity(arrayActivity1.at(row), 0);
    };
}

ActivityIndexGen::~ActivityIndexGen() = default;

// Flags and lists are reset before loading so that finishLoaded waits for fresh answers. The site
// must be set before loadData, which hands it to both loaders.
void ActivityIndexGen::viewDidLoad()
{
    initLoading();
    picSliderLoaded = false;
    activityLoaded = false;
    arrayActivity1.clear();
    arrayActivity2.clear();
    const TitleBar &bar = buildTitleBar(QStringLiteral("活动"), customNavigationController);
    if (bar.bar)
        bar.bar->setBackgroundColor(Format::GetColorWithHex(0x598ED2));
    site = Site::fromConfig();
    loadData();
}

void ActivityIndexGen::initLoading()
{
    viewOfLoading = coverWholePage();
}

void ActivityIndexGen::loadData()
{
    // The failure count restarts with each round, so only this round's failures decide the
    // load-failed notice.
    m_failedLoads = 0;
    loadPageView();
    loadActivity();
}

void ActivityIndexGen::loadPageView()
{
    auto channel = std::make_shared<Channel>();
    channel->ChannelId = SliderChannelId;
    renewLoader(picSliderData, static_cast<PicSliderDataDelegate *>(this));
    // The slider list may be answered from the cache.
    picSliderData->GetList(site, channel, 3, -1, -1, true);
}

void ActivityIndexGen::loadActivity()
{
    auto channel = std::make_shared<Channel>();
    channel->ChannelId = ActivityChannelId;
    renewLoader(activityData, static_cast<ActivityDataDelegate *>(this));
    // Page 1 of 20, always from the portal. A refusal sends nothing, so the answer is called here
    // with no list; otherwise activityLoaded would never be set and the cover would stay up. A
    // refused request is not counted as a failure.
    if (activityData->GetListOfChannel(site, channel, 1, 20, false) != 0)
        ReturnActivityCollectionsOfChannel(nullptr, channel); // refused: nothing will come
}

void ActivityIndexGen::ReturnPicSliderCollections(const PicSliderCollectionsPtr &list, const ChannelPtr &, qint64,
                                                  qint64)
{
    picSliderCollections = list;
    picSliderLoaded = true;
    finishLoaded();
}

void ActivityIndexGen::sortByNow(const QList<ActivityPtr> &activities, const QDateTime &now,
                                 QList<ActivityPtr> &inProgress, QList<ActivityPtr> &past)
{
    const qint64 nowSeconds = now.toSecsSinceEpoch();
    for (const ActivityPtr &activity : activities) {
        if (!activity)
            continue;
        const qint64 begin = secondsOf(activity->BeginDate);
        const qint64 end = secondsOf(activity->EndDate);
        // An activity is in progress from its begin second up to, but not including, its end
        // second. With now at 1000, begin 900 and end 1100 puts it in progress. End 950 makes it
        // past, but only while fewer than PastShown are kept. Begin 1050, or an end equal to now,
        // puts it in neither list. Input order is kept.
        if (begin <= nowSeconds && nowSeconds < end)
            inProgress.append(activity);
        else if (end < nowSeconds && past.size() < PastShown)
            past.append(activity);
    }
}

void ActivityIndexGen::ReturnActivityCollectionsOfChannel(const ActivityCollectionsPtr &list, const ChannelPtr &)
{
    activityCollectionsOfAll = list;
    arrayActivity1.clear();
    arrayActivity2.clear();
    // Both lists are emptied first, so a refresh replaces them rather than appending; with no list
    // they stay empty.
    if (list)
        sortByNow(list->ArrayList, Clock::now(), arrayActivity1, arrayActivity2);
    activityLoaded = true;
    finishLoaded();
}

void ActivityIndexGen::RequestFailed(const BaseData *loader)
{
    // A failure is taken as an empty answer, so that the page shows what did come.
    if (loader && loader == picSliderData.get()) {
        // Only the two current loaders are matched; a failure reported by any other loader changes
        // nothing.
        ++m_failedLoads;
        picSliderLoaded = true;
        finishLoaded();
    } else if (loader && loader == activityData.get()) {
        ++m_failedLoads;
        activityLoaded = true;
        finishLoaded();
    }
}

void ActivityIndexGen::finishLoaded()
{
    // Both parts must have answered, by data, refusal or failure, before the page is shown.
    if (!picSliderLoaded || !activityLoaded)
        return;
    takeDownCover();
    // initView builds each part only when it is missing. On a refresh it leaves the existing
    // views, and only the reloads below show the new lists.
    initView();
    if (tableViewOfActivity1)
        tableViewOfActivity1->reloadData();
    if (collectionViewOfActivityEnd)
        collectionViewOfActivityEnd->reloadData();
    if (pagePhotosView)
        pagePhotosView->reloadData();
    // Two counted failures in one round, as when both loads fail, add the load-failed notice over
    // the empty page.
    if (m_failedLoads >= 2)
        showLoadFailed();
}

void ActivityIndexGen::initView()
{
    const double W = Screen::width();
    const QRectF content = contentFrame();
    if (!scrollViewContent) {
        scrollViewContent = new ScrollView(this);
        scrollViewContent->setObjectName(QStringLiteral("scrollViewContent"));
        setFrame(scrollViewContent, content);
        scrollViewContent->show();
    }
    QWidget *inside = scrollViewContent->contentView();
    if (!pagePhotosView) {
        // The slider is half the screen width tall, and the bands below are placed from its bottom
        // edge. With a width of 375 it ends at 187.5, the review band starts at 327.5, and the
        // content is 937.5 tall.
        pagePhotosView = new PagePhotosView(QRectF(5, 0, W - 10, W / 2), this, false, 1, inside);
        pagePhotosView->setObjectName(QStringLiteral("pagePhotosView"));
        pagePhotosView->show();
    }
    const double sliderBottom = frameOf(pagePhotosView).bottom();

    if (!tableViewOfActivity1) {
        auto *band = new View(QRectF(0, sliderBottom, W, 140), inside);
        band->setObjectName(QStringLiteral("viewOfInProgress"));
        band->setBackgroundColor(Format::GetColorWithHex(0xF1F1F1));
        heading(band, QRectF(5, 10, 120, 30), QStringLiteral("活动进行时"), "labelOfInProgress");
        // No pull-to-refresh and no scrolling on this inner table: its one row fills its 100-point
        // frame.
        tableViewOfActivity1 = addList(band, QRectF(0, 40, W, 100), &m_inProgress, Pull::None);
        tableViewOfActivity1->setObjectName(QStringLiteral("tableViewOfActivity1"));
        tableViewOfActivity1->setSeparatorStyle(TableView::SeparatorStyle::None);
        tableViewOfActivity1->setBackgroundColor(Format::GetColorWithHex(0xF1F1F1));
        tableViewOfActivity1->setScrollEnabled(false);
        tableViewOfActivity1->setTag(1);
        tableViewOfActivity1->registerCellClass(QLatin1String(InProgressCell), [](const QString &identifier) {
            return new ActivityTableViewCell1(identifier);
        });
        band->show();
    }
    const double reviewTop = sliderBottom + 140;

    if (!collectionViewOfActivityEnd) {
        auto *band = new View(QRectF(0, reviewTop, W, 600), inside);
        band->setObjectName(QStringLiteral("viewOfReview"));
        band->setBackgroundColor(Format::GetColorWithHex(0xF1F1F1));
        heading(band, QRectF(5, 0, 120, 30), QStringLiteral("活动回顾"), "labelOfReview");
        auto *layout = new CollectionViewWrappingLayout;
        // Two items side by side, (W - 30) / 2 wide each; that is 172.5 for a width of 375.
        layout->setItemSize(QSizeF((W - 30) / 2, 230));
        layout->setSectionInset(QMarginsF(10, 2.5, 0, 2.5));
        collectionViewOfActivityEnd = new CollectionView(QRectF(0, 30, W - 10, 570), layout, band);
        collectionViewOfActivityEnd->setObjectName(QStringLiteral("collectionViewOfActivityEnd"));
        collectionViewOfActivityEnd->setBackgroundColor(Format::GetColorWithHex(0xFFFFFF));
        collectionViewOfActivityEnd->registerCellClass(QLatin1String(GridCell), [](const QRectF &frame) {
            return new ActivityCollectionViewCell(frame);
        });
        collectionViewOfActivityEnd->setDataSource(this);
        collectionViewOfActivityEnd->setCollectionDelegate(this);
        band->show();
    }
    // The height covers the fixed 600-point review band plus a 10-point margin, whatever the
    // number of past activities.
    scrollViewContent->setContentSize(QSizeF(W, reviewTop + 600 + 10));
}

// Unlike viewDidLoad, this keeps the current lists; they are replaced when the new channel answer
// arrives.
void ActivityIndexGen::headerRereshing()
{
    initLoading();
    picSliderLoaded = false;
    activityLoaded = false;
    loadData();
}

quint64 ActivityIndexGen::numberOfPages(qint64)
{
    return picSliderCollections ? quint64(picSliderCollections->ArrayList.size()) : 0;
}

QWidget *ActivityIndexGen::imageAtIndex(int index, qint64)
{
    const QList<PicSliderPtr> none;
    const QList<PicSliderPtr> &items = picSliderCollections ? picSliderCollections->ArrayList : none;
    // An index out of range yields an empty widget, so the slider always receives a page.
    if (index < 0 || index >= items.size())
        return new QWidget;
    QWidget *page = PicSliderPage::make(items.at(index), index, int(items.size()), site ? site->SiteUrl : QString());
    // Only the first Button found in the page gets the tap action; btnClickOfPicSlider1 reads the
    // slider id from that button's tag.
    if (auto *button = page->findChild<Button *>())
        button->addAction(Button::Event::TouchUpInside, [this](Button *sender) { btnClickOfPicSlider1(sender); });
    return page;
}

PicSliderPtr ActivityIndexGen::getPicSliderByPicSliderId(qint64 picSliderId, const PicSliderCollectionsPtr &list)
{
    if (!list)
        return nullptr;
    for (const PicSliderPtr &item : list->ArrayList)
        if (item && qint64(item->PicSliderId) == picSliderId)
            return item;
    return nullptr;
}

void ActivityIndexGen::btnClickOfPicSlider1(Button *sender)
{
    // A tag of 0 or below names no slider.
    if (!sender || sender->tag() <= 0)
        return;
    const PicSliderPtr item = getPicSliderByPicSliderId(sender->tag(), picSliderCollections);
    if (!item)
        return;
    NavigationController *stack = navigationController();
    if (!stack)
        return;
    // Type 103 opens the activity by TableId alone, so the detail page loads it. Type 0 opens
    // DirectUrl over this page. Any other type does nothing.
    if (item->TableType == 103) {
        openActivity(nullptr, item->TableId);
    } else if (item->TableType == 0) {
        auto *page = new InnerWebView;
        page->webUrl = item->DirectUrl;
        stack->pushHidingBar(page, true);
    }
}

void ActivityIndexGen::openActivity(const ActivityPtr &activity, quint64 activityId)
{
    NavigationController *stack = navigationController();
    // Nothing opens without a record or an id. A record is preferred; an id alone makes the detail
    // page request the activity.
    if (!stack || (!activity && activityId == 0))
        return;
    auto *page = new ActivityDetailGen;
    if (activity)
        page->currentActivity = activity;
    else
        page->currentActivityId = activityId;
    stack->pushHidingBar(page, true);
}

int ActivityIndexGen::collectionViewNumberOfItemsInSection(CollectionView *, int)
{
    return int(arrayActivity2.size());
}

CollectionViewCell *ActivityIndexGen::collectionViewCellForItemAtIndexPath(CollectionView *collectionView,
                                                                           const IndexPath &indexPath)
{
    auto *cell = qobject_cast<ActivityCollectionViewCell *>(
        collectionView->dequeueReusableCellWithReuseIdentifier(QLatin1String(GridCell), indexPath));
    // A row outside the past list, or one holding null, is returned unfilled.
    if (cell && indexPath.row >= 0 && indexPath.row < arrayActivity2.size() && arrayActivity2.at(indexPath.row))
        cell->fill(*arrayActivity2.at(indexPath.row), site ? site->SiteUrl : QString());
    return cell;
}

void ActivityIndexGen::collectionViewDidSelectItemAtIndexPath(CollectionView *, const IndexPath &indexPath)
{
    if (indexPath.row >= 0 && indexPath.row < arrayActivity2.size() && arrayActivity2.at(indexPath.row))
        openActivity(arrayActivity2.at(indexPath.row), 0);
}
