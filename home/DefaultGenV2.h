#pragma once

#include "Button.h"
#include "ChannelDataDelegate.h"
#include "ClientColumnCollections.h"
#include "ClientColumnDataDelegate.h"
#include "CollectionView.h"
#include "DocumentNewsDataDelegate.h"
#include "ImageView.h"
#include "Label.h"
#include "LeftMenuView.h"
#include "Page.h"
#include "PagePhotosView.h"
#include "PicSliderCollections.h"
#include "PicSliderDataDelegate.h"
#include "Site.h"
#include "TableView.h"
#include "View.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <memory>

class ChannelData;
class ClientColumnData;
class CustomNavigationController;
class DocumentNewsData;
class PicSliderData;
class QTimer;

// The home page, the first page of the navigation stack: the site's home columns as a pager of
// news lists (three tables serve every column), the top column bar, the bottom bar, the
// slide-out channel menu and the splash advertisement at start.
class DefaultGenV2 : public Page,
                     public DocumentNewsDataDelegate,
                     public PicSliderDataDelegate,
                     public ChannelDataDelegate,
                     public ClientColumnDataDelegate,
                     public TableViewDataSource,
                     public TableViewDelegate,
                     public CollectionViewDataSource,
                     public CollectionViewDelegate,
                     public LeftMenuViewDelegate,
                     public PagePhotosDataSource
{
    Q_OBJECT
public:
    explicit DefaultGenV2(QWidget *parent = nullptr);
    ~DefaultGenV2() override;

    // Cache-age rule: the date stored under this key at every start.
    static constexpr const char *RefreshCacheTimeKey = "refresh_cache_time";
    static constexpr double RefreshCacheSeconds = 7200;
    static constexpr int PageSize = 10;
    static constexpr qint64 PrefetchLoadMode = -10;
    static constexpr qint64 PagerTag = 20;
    static constexpr qint64 ChannelTableTag = 4;

    // The splash's slider channel for an hour of the day (0 to 23).
    static quint64 openAdChannelIdForHour(int hour);
    static bool isOpenAdChannel(quint64 channelId);

    // Start and building.
    void viewDidLoad() override;
    void initObject();
    void initLeft();
    void initTop();
    void initView1();
    void loadClientCloumnData();
    void loadData(const ClientColumnPtr &clientColumn, qint64 tag, qint64 loadMode);
    void BindData(qint64 loadMode, const DocumentNewsCollectionsPtr &documentNewsCollections);
    void finishLoaded(qint64 loadMode);
    void addLoading();
    void removeLoading();
    void finishLoadChannelLeft();
    void headerRereshing();
    void footerRefreshing();
    void enterHeaderRefreshing();
    QWidget *getViewOfPicSlider(const PicSliderCollectionsPtr &picSliderCollections, int index, qint64 tag);
    void GenTopNav();
    DocumentNewsCollectionsPtr getDocumentNewsCollectionsByTag(qint64 tag) const;

    // Splash advertisement.
    void laodOpenAd();
    void finishOpenAdLoaded();
    void initOpenAd();
    quint64 numberOfPages(qint64 tag) override;
    QWidget *imageAtIndex(int index, qint64 tag) override;
    void handleTimer();
    void btnClickOfEnterMainView(Button *sender);
    void btnClickOfPicSliderOpenAd(Button *sender);
    void btnClickOfPicSliderOpenAdStopTime(Button *sender);

    // Ways out of the page.
    void picSliderClick(const PicSliderPtr &picSlider);
    static PicSliderPtr getPicSliderByPicSliderId(qint64 picSliderId,
                                                  const PicSliderCollectionsPtr &picSliderCollections);
    void btnClickOfPicSlider1(Button *sender);
    void btnClickOfbuttonOfTopLeft(Button *sender);
    void btnClickOfbuttonOfTopRight(Button *sender);
    void btnClickOfBot1(Button *sender);
    void btnClickOfBot2(Button *sender);
    void btnClickOfBot3(Button *sender);
    void btnClickOfBot4(Button *sender);
    void btnClickOfBot5(Button *sender);
    void notifyLoadRemoteNotifyMessage();
    void loadRemoteNotifyMessage();
    bool check3DTouch() const;

    // Column switching.
    void moveLeft();
    void moveRight();
    void clickOfTopColumn(const ClientColumnPtr &clientColumn);
    void btnClickOfClientColumn(Button *sender);
    void switchClientColumn();

    // Loader answers.
    void ReturnClientColumnCollectionsOfSite(const ClientColumnCollectionsPtr &clientColumnCollections, qint64 tag,
                                             const SitePtr &site) override;
    void ReturnDocumentNewsCollectionsOfSite(const DocumentNewsCollectionsPtr &documentNewsCollections, qint64 tag,
                                             qint64 loadMode, const SitePtr &site) override;
    void ReturnDocumentNewsCollectionsOfChannel(const DocumentNewsCollectionsPtr &documentNewsCollections, qint64 tag,
                                                qint64 loadMode, const ChannelPtr &channel) override;
    void ReturnDocumentNewsCollectionsOfChannels(const DocumentNewsCollectionsPtr &documentNewsCollections,
                                                 qint64 tag, qint64 loadMode,
                                                 const ChannelCollectionsPtr &channelCollections) override;
    void ReturnPicSliderCollections(const PicSliderCollectionsPtr &picSliderCollections, const ChannelPtr &channel,
                                    qint64 tag, qint64 loadMode) override;
    void PicSliderRequestFailed(const ChannelPtr &channel, qint64 tag, qint64 loadMode) override;
    void ReturnChannelCollectionsBySiteId(const ChannelCollectionsPtr &channelCollections,
                                          const SitePtr &site) override;

    // Tables.
    int numberOfSectionsInTableView(TableView *tableView) override;
    int tableViewNumberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;

    // Top column bar.
    int numberOfSectionsInCollectionView(CollectionView *collectionView) override;
    int collectionViewNumberOfItemsInSection(CollectionView *collectionView, int section) override;
    CollectionViewCell *collectionViewCellForItemAtIndexPath(CollectionView *collectionView,
                                                             const IndexPath &indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(CollectionView *collectionView, const IndexPath &indexPath) override;

    // The pager (the only scroll view whose moves the page follows).
    void scrollViewDidScroll(ScrollView *scrollView) override;
    void scrollViewWillBeginDragging(ScrollView *scrollView) override;
    void scrollViewWillEndDragging(ScrollView *scrollView, const QPointF &velocity,
                                   QPointF *targetContentOffset) override;
    void scrollViewDidEndDecelerating(ScrollView *scrollView) override;

    // Slide-out container.
    void openFinished() override;
    void closeFinished() override;

    // What tests and the routing read.
    const SitePtr &currentSite() const { return site; }
    ClientColumnCollectionsPtr columns() const { return clientColumnCollections; }
    ClientColumnPtr currentColumn() const { return clientColumnOfCurrent; }
    qint64 loadModeOfCurrent() const { return currentLoadMode; }
    quint64 pageIndex() const { return pageIndexOfCurrent; }
    QList<DocumentNewsCollectionsPtr> keptLists() const { return arrayOfDocumentNewsCollections; }
    QList<DocumentNewsPtr> rowsOfTable(qint64 tableTag) const;
    PicSliderCollectionsPtr sliderOfTable(qint64 tableTag) const;
    PicSliderCollectionsPtr openAdList() const { return picSliderCollectionsOfOpenAd; }
    bool isOpenAdLoaded() const { return picSliderOpenAdLoaded; }
    bool isPicSliderCurrentLoaded() const { return picSliderCurrentLoaded; }
    bool isCurrentListLoaded() const { return currentListLoaded; }
    qint64 countdownValue() const { return i; }
    bool isCountdownRunning() const;
    QList<ChannelPtr> leftChannels() const { return arrayLeftChannel; }
    float startOffsetX() const { return startContentOffsetX; }
    float willEndOffsetX() const { return willEndContentOffsetX; }
    float endOffsetX() const { return endContentOffsetX; }

    TableView *table(qint64 tableTag) const;
    View *listContainer(qint64 tableTag) const;
    TableView *channelTable() const { return tableViewOfLeftChannel; }
    ScrollView *pager() const { return scrollViewOfRoot; }
    CollectionView *topBar() const { return collectionViewOfNav; }
    LeftMenuView *slideOutContainer() const { return customView; }
    View *loadingView() const { return viewOfLoading; }
    View *contentArea() const { return contentView; }
    View *leftArea() const { return leftView; }
    Button *topLeftButton() const { return buttonOfTopLeft; }
    Button *topRightButton() const { return buttonOfTopRight; }
    PagePhotosView *openAdView() const { return pagePhotosViewOfOpenAd; }
    Label *countdownLabel() const { return timeLabel; }

private:
    void pushPage(Page *page, bool animated);
    void openInnerWebView(const QString &title, const QString &address);
    // Pages of other parts of the application that are not in this build: the tap is logged.
    void pageNotAvailable(const QString &pageName);
    void removeOpenAd();
    qint64 tableTagOfLoadMode(qint64 loadMode) const;
    QList<DocumentNewsPtr> &rowsOfTag(qint64 tableTag);
    PicSliderCollectionsPtr &sliderOfTag(qint64 tableTag);
    void receiveNews(const DocumentNewsCollectionsPtr &documentNewsCollections, qint64 tag, qint64 loadMode,
                     const void *request);
    ClientColumnPtr columnAt(qint64 position) const;
    bool currentColumnHasSlider() const;
    // The neighbours of a table in the ring of three: left and right.
    static qint64 leftNeighbourOf(qint64 tableTag);
    static qint64 rightNeighbourOf(qint64 tableTag);
    void moveContainer(qint64 tableTag, double x);
    // Makes the table current over the pager's page at x (the current one moves to oldX) and
    // the column at that position current, and loads it; false when there is no such column.
    bool turnTo(qint64 tableTag, double x, double oldX, qint64 position);
    // Moves a neighbour table over the column at that position and loads the column into it.
    void loadNeighbour(qint64 tableTag, qint64 position);
    void scrollTopBarLater(int item);
    void closeMenuIfOpen();
    TableViewCell *newsRow(TableView *tableView, const IndexPath &indexPath, bool forMeasure);

    SitePtr site;
    std::shared_ptr<DocumentNewsData> documentNewsData;
    std::shared_ptr<PicSliderData> picSliderData;
    std::shared_ptr<ChannelData> channelData;
    std::shared_ptr<ClientColumnData> clientColumnData;
    QPointer<CustomNavigationController> customNavigationController;

    ClientColumnCollectionsPtr clientColumnCollections;
    ClientColumnPtr clientColumnOfCurrent;
    QList<DocumentNewsCollectionsPtr> arrayOfDocumentNewsCollections;
    // The page index of the request each kept list's last answer belongs to.
    QHash<const void *, quint64> requestedPageIndex;
    QList<DocumentNewsPtr> arrayList1, arrayList2, arrayList3;
    PicSliderCollectionsPtr picSliderCollections1, picSliderCollections2, picSliderCollections3;
    qint64 currentLoadMode = 1;
    quint64 pageIndexOfCurrent = 1;
    quint64 pageSizeOfCurrent = PageSize;
    bool picSliderCurrentLoaded = false;
    bool currentListLoaded = false;
    bool channelLeftLoaded = false;
    QList<ChannelPtr> arrayLeftChannel;
    ChannelCollectionsPtr channelCollectionsOfLeft;

    bool picSliderOpenAdLoaded = false;
    // The columns and channels have been asked for (after the splash answer or a push).
    bool homeLoadingStarted = false;
    PicSliderCollectionsPtr picSliderCollectionsOfOpenAd;
    QPointer<PagePhotosView> pagePhotosViewOfOpenAd;
    QPointer<Label> timeLabel;
    QPointer<QTimer> timer;
    qint64 i = 4;

    float startContentOffsetX = 0;
    float willEndContentOffsetX = 0;
    float endContentOffsetX = 0;

    QPointer<View> contentView;
    QPointer<View> leftView;
    QPointer<ImageView> imageleft1;
    QPointer<LeftMenuView> customView;
    QPointer<TableView> tableViewOfLeftChannel;
    QPointer<Button> buttonOfTopLeft;
    QPointer<Button> buttonOfTop2;
    QPointer<CollectionView> collectionViewOfNav;
    QPointer<Button> buttonOfTop7;
    QPointer<Button> buttonOfTopRight;
    QPointer<ScrollView> scrollViewOfRoot;
    QPointer<View> viewOfLoading;
    QPointer<View> viewOfList1, viewOfList2, viewOfList3;
    QPointer<TableView> tableView1, tableView2, tableView3;
};
