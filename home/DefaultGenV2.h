#pragma once

#include "ChannelDataDelegate.h"
#include "ClientColumnCollections.h"
#include "ClientColumnDataDelegate.h"
#include "DocumentNewsDataDelegate.h"
#include "HomeColumnBar.h"
#include "HomeChannelMenu.h"
#include "HomeColumnPager.h"
#include "HomeSplash.h"
#include "ListPage.h"
#include "PagedList.h"
#include "PicSliderDataDelegate.h"
#include "Previewing.h"
#include "Site.h"
#include "TableView.h"
#include "View.h"

#include <QPointer>
#include <memory>

class Button;
class ChannelData;
class ClientColumnData;
class CustomNavigationController;
class DocumentNewsData;
class PicSliderData;

// The home page, the first page of the navigation stack: the site's home columns as a pager of
// news lists (three tables serve every column), the top column bar, the bottom bar, the
// slide-out channel menu and the splash advertisement at start. Its controls carry their field
// names as object names.
class DefaultGenV2 : public ListPage,
                     public DocumentNewsDataDelegate,
                     public PicSliderDataDelegate,
                     public ChannelDataDelegate,
                     public ClientColumnDataDelegate,
                     public PreviewingDelegate
{
    Q_OBJECT
public:
    explicit DefaultGenV2(QWidget *parent = nullptr);

    // Cache-age rule: the date stored under this key at every start.
    static constexpr const char *RefreshCacheTimeKey = "refresh_cache_time";
    static constexpr double RefreshCacheSeconds = 7200;
    static constexpr int PageSize = 10;
    static constexpr qint64 PrefetchLoadMode = -10;
    // Columns whose first page is asked for in one turn of the event loop.
    static constexpr qsizetype PrefetchSlice = 64;
    // The channel of the menu that opens the grid of districts instead of a news list.
    static constexpr quint64 DistrictChannelId = 100076;

    // The splash's slider channel for an hour of the day (0 to 23).
    static quint64 openAdChannelIdForHour(int hour);
    static bool isOpenAdChannel(quint64 channelId);

    // Start, loading and binding.
    void viewDidLoad() override;
    void initObject();
    void initLeft();
    void initTop();
    void initView1();
    void loadClientCloumnData();
    // Asks for what the start still lacks, each unless it is on its way: the columns and the
    // channel menu. The start asks this once; a pull-down and a return to the foreground ask
    // again after a start that went without them.
    void loadStart();
    void loadData(const ClientColumnPtr &clientColumn, qint64 tag, qint64 loadMode);
    void BindData(qint64 loadMode, const DocumentNewsCollectionsPtr &documentNewsCollections);
    void finishLoaded(qint64 loadMode);
    void addLoading();
    void removeLoading();
    void finishLoadChannelLeft();
    void headerRereshing() override;
    void footerRefreshing();
    void enterHeaderRefreshing();
    QWidget *getViewOfPicSlider(const PicSliderCollectionsPtr &picSliderCollections, int index, qint64 tag);
    void GenTopNav();
    DocumentNewsCollectionsPtr getDocumentNewsCollectionsByTag(qint64 tag) const;
    void footerRereshing() override { footerRefreshing(); }

    // Splash advertisement.
    void laodOpenAd();
    void finishOpenAdLoaded();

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
    // A firm press on a news row: the preview of its document, or none.
    Page *previewingContextViewControllerForLocation(PreviewingContext *context, const QPointF &location) override;
    void previewingContextCommitViewController(PreviewingContext *context, Page *page) override;

    // The menu while columns switch.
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
    // Without its columns the home page has nothing to show but that it could not load.
    void RequestFailed(const BaseData *loader) override;
    void ReturnChannelCollectionsBySiteId(const ChannelCollectionsPtr &channelCollections,
                                          const SitePtr &site) override;

private:
    void pushPage(Page *page, bool animated);
    void openInnerWebView(const QString &title, const QString &address);
    // The news page of a document held here, or of an id to fetch.
    void openNews(const DocumentNewsPtr &document, quint64 documentNewsId);
    // Pages of other parts of the application that are not in this build: the tap is logged.
    void pageNotAvailable(const QString &pageName);
    void receiveNews(const DocumentNewsCollectionsPtr &documentNewsCollections, qint64 tag, qint64 loadMode,
                     const void *request);
    // A new news loader, for a request now going out for the column at that position.
    DocumentNewsData *askNews(qint64 tag, const void *request);
    // The column's kept list takes the rows of its pages.
    void keepPages(qint64 tag);
    ClientColumnPtr columnAt(qint64 position) const;
    // Asks for the first page of the columns from that position on, a slice per turn.
    void prefetchColumns(qsizetype from);
    bool currentColumnHasSlider() const;
    TableViewCell *sliderRow(qint64 tableTag);
    void selectDocument(qint64 tableTag, int documentIndex);
    void selectChannel(int row);

    SitePtr site;
    // The loader of the latest news request: each has its own, so that a failure, which names
    // only its loader, tells which page failed.
    std::shared_ptr<DocumentNewsData> documentNewsData;
    std::shared_ptr<PicSliderData> picSliderData;
    std::shared_ptr<ChannelData> channelData;
    std::shared_ptr<ClientColumnData> clientColumnData;
    QPointer<CustomNavigationController> customNavigationController;

    ClientColumnCollectionsPtr clientColumnCollections;
    ClientColumnPtr clientColumnOfCurrent;
    QList<DocumentNewsCollectionsPtr> arrayOfDocumentNewsCollections;
    // Each column's news a page at a time, by the same position: a kept list holds its rows.
    // The current column's page index is the page index of the next news request
    // (pageIndexOfCurrent): 1 at start, after a pull-down and after a switch of columns. Each
    // answer takes its own page's place, whatever order answers come in.
    QList<PagedList<DocumentNewsPtr>> columnPages;
    quint64 pageSizeOfCurrent = PageSize;
    bool picSliderCurrentLoaded = false;
    bool currentListLoaded = false;
    bool channelLeftLoaded = false;
    ChannelCollectionsPtr channelCollectionsOfLeft;

    // The tag and load mode of the splash's request, apart from every column's.
    static constexpr qint64 SplashLoadMode = -1;
    bool picSliderOpenAdLoaded = false;
    // The columns and channels have been asked for (after the splash answer or a push).
    bool homeLoadingStarted = false;
    // The start's requests on their way.
    bool columnsOnTheirWay = false;
    bool channelsOnTheirWay = false;
    HomeSplash openAd;

    QPointer<View> contentView;
    HomeChannelMenu channelMenu;
    HomeColumnBar columnBar;
    HomeColumnPager pager;
    QPointer<LoadingCover> viewOfLoading;
};
