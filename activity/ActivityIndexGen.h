#pragma once

#include "Activity.h"
#include "ActivityCollections.h"
#include "ActivityData.h"
#include "CollectionView.h"
#include "ListPage.h"
#include "PagePhotosView.h"
#include "PicSlider.h"
#include "PicSliderCollections.h"
#include "PicSliderData.h"
#include "Site.h"
#include "TableSource.h"

#include <QList>
#include <QPointer>

class ActivityIndicatorView;
class Button;
class CustomNavigationController;
class LoadingCover;
class ScrollView;
class TableView;

// "活动": the activities' home page. Under its loading cover it asks for the slider of channel
// 100034 and the activities of channel 100035 and, once both have answered, shows the slider,
// the first activity in progress and a grid of up to four past activities; each opens the
// activity page. A request that fails counts as an empty answer, so the page never stays
// covered. Its controls carry their field names as object names.
class ActivityIndexGen : public ListPage,
                         public PagePhotosDataSource,
                         public PicSliderDataDelegate,
                         public ActivityDataDelegate,
                         public CollectionViewDataSource,
                         public CollectionViewDelegate
{
    Q_OBJECT
public:
    explicit ActivityIndexGen(QWidget *parent = nullptr);
    ~ActivityIndexGen() override;

    static constexpr quint64 SliderChannelId = 100034;
    static constexpr quint64 ActivityChannelId = 100035;
    // Past activities the grid shows at most.
    static constexpr int PastShown = 4;

    QPointer<CustomNavigationController> customNavigationController;
    SitePtr site;
    QPointer<ScrollView> scrollViewContent;
    QPointer<LoadingCover> viewOfLoading;
    QPointer<PagePhotosView> pagePhotosView;
    bool picSliderLoaded = false;
    bool activityLoaded = false;
    QPointer<TableView> tableViewOfActivity1;
    QPointer<TableView> tableViewOfActivity2; // never made
    ActivityCollectionsPtr activityCollectionsOfAll;
    QList<ActivityPtr> arrayActivity1; // in progress
    QList<ActivityPtr> arrayActivity2; // past
    PicSliderCollectionsPtr picSliderCollections;
    QPointer<CollectionView> collectionViewOfActivityEnd;
    QPointer<ActivityIndicatorView> indicator; // never made
    std::shared_ptr<PicSliderData> picSliderData;
    ActivityDataPtr activityData;

    void viewDidLoad() override;
    void initLoading();
    void loadData();
    void loadPageView();
    void loadActivity();
    void finishLoaded();
    void initView();
    void headerRereshing() override;

    // Sorts the activities by now: begun and not ended in progress, ended past (the first
    // four of the answer), not yet begun nowhere. A missing date counts as 1970.
    static void sortByNow(const QList<ActivityPtr> &activities, const QDateTime &now,
                          QList<ActivityPtr> &inProgress, QList<ActivityPtr> &past);

    quint64 numberOfPages(qint64 tag) override;
    QWidget *imageAtIndex(int index, qint64 tag) override;
    void btnClickOfPicSlider1(Button *sender);
    static PicSliderPtr getPicSliderByPicSliderId(qint64 picSliderId,
                                                  const PicSliderCollectionsPtr &picSliderCollections);
    // Pushes the activity page for the activity (by record) or for the id, animated.
    void openActivity(const ActivityPtr &activity, quint64 activityId);

    void ReturnPicSliderCollections(const PicSliderCollectionsPtr &picSliderCollections, const ChannelPtr &channel,
                                    qint64 tag, qint64 loadMode) override;
    void ReturnActivityCollectionsOfChannel(const ActivityCollectionsPtr &activityCollections,
                                            const ChannelPtr &channel) override;
    void RequestFailed(const BaseData *loader) override;

    int collectionViewNumberOfItemsInSection(CollectionView *collectionView, int section) override;
    CollectionViewCell *collectionViewCellForItemAtIndexPath(CollectionView *collectionView,
                                                             const IndexPath &indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(CollectionView *collectionView, const IndexPath &indexPath) override;

private:
    TableSource m_inProgress;
    // Requests of this round that brought no answer; with both failed the page has nothing.
    int m_failedLoads = 0;
};
