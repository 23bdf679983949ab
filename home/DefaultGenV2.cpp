#include "DefaultGenV2.h"

#include "AppDelegate.h"
#include "Button.h"
#include "ChannelData.h"
#include "ClientColumnData.h"
#include "Clock.h"
#include "CustomNavigationController.h"
#include "DocumentNewsData.h"
#include "DocumentNewsListCell.h"
#include "Format.h"
#include "Geometry.h"
#include "ImageDownloader.h"
#include "Images.h"
#include "MainQueue.h"
#include "NotificationCenter.h"
#include "PicSliderData.h"
#include "PicSliderPage.h"
#include "PicSliderView.h"
#include "Screen.h"
#include "UserDefaults.h"

#include <QDateTime>

DefaultGenV2::DefaultGenV2(QWidget *parent)
    : ListPage(parent)
{
    setObjectName(QStringLiteral("DefaultGenV2"));
    pager.setRowHandlers([this] { return currentColumnHasSlider(); }, [this](qint64 tag) { return sliderRow(tag); },
                          [this](qint64 tag, int index) { selectDocument(tag, index); });
    channelMenu.chosen = [] {
        return AppDelegate::shared() ? AppDelegate::shared()->currentSelectedChannelOfDocumentNews : nullptr;
    };
    channelMenu.selected = [this](int row) { selectChannel(row); };
    columnBar.columns = [this] { return clientColumnCollections; };
    columnBar.current = [this] { return clientColumnOfCurrent; };
    columnBar.newspaper = [this](Button *sender) { btnClickOfbuttonOfTopLeft(sender); };
    columnBar.search = [this](Button *sender) { btnClickOfbuttonOfTopRight(sender); };
    columnBar.selected = [this](int position) {
        if (const ClientColumnPtr column = columnAt(position)) {
            clientColumnOfCurrent = column;
            pager.clickOfTopColumn(column, this);
            columnBar.scrollTopBarLater(position, this);
        }
    };
    pager.columnAt = [this](qint64 position) { return columnAt(position); };
    pager.loadData = [this](const ClientColumnPtr &column, qint64 tag, qint64 mode) { loadData(column, tag, mode); };
    pager.becameCurrent = [this](const ClientColumnPtr &column, qint64 position) {
        clientColumnOfCurrent = column;
        columnBar.scrollTopBarLater(int(position), this);
    };
    // Back to the first page: the column that was paged on starts a new round, in which the
    // pages it still waits for have no place.
    pager.switching = [this] {
        for (PagedList<DocumentNewsPtr> &pages : columnPages)
            if (pages.pageIndex() > 1)
                pages.restart();
    };
    pager.menuIsOpen = [this] { return channelMenu.isOpen(); };
    pager.openOrCloseMenu = [this] { channelMenu.customView->openOrClose(); };
    pager.rowBuilt = [this](TableViewCell *row) {
        if (check3DTouch())
            Previewing::registerForPreviewingWithDelegate(this, row);
    };
    openAd.openItem = [this](qint64 id) { picSliderClick(getPicSliderByPicSliderId(id, openAd.picSliderCollectionsOfOpenAd)); };
}

quint64 DefaultGenV2::openAdChannelIdForHour(int hour)
{
    if (hour >= 6 && hour <= 11)
        return 203;
    if (hour >= 12 && hour <= 17)
        return 100444;
    return 100445;
}

bool DefaultGenV2::isOpenAdChannel(quint64 channelId)
{
    return channelId == 203 || channelId == 100444 || channelId == 100445;
}

// ---------------------------------------------------------------------------------------------
// Start

void DefaultGenV2::viewDidLoad()
{
    // The large placeholders of the splash, the loading cover and the news rows are decoded while
    // the page waits for the splash list; decoded on the spot, they held up each step's paint.
    Images::decodeAhead({QStringLiteral("loading1"), QStringLiteral("loading3"), QStringLiteral("logo320_160"),
                         QStringLiteral("logo480_150"), QStringLiteral("logo320_230")});
    initObject();
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("LoadRemoteNotifyMessage"),
                                                    [this](const QVariantMap &) { notifyLoadRemoteNotifyMessage(); });
    const quint64 tableType = Format::NSStringToNSUInteger(UserDefaults::objectForKey(QStringLiteral("table_type")));
    if (tableType != 0) {
        // A push waits: no splash.
        picSliderOpenAdLoaded = true;
        finishOpenAdLoaded();
        loadRemoteNotifyMessage();
    } else {
        laodOpenAd();
    }
}

void DefaultGenV2::initObject()
{
    customNavigationController = qobject_cast<CustomNavigationController *>(navigationController());
    pager.currentLoadMode = 1;
    picSliderCurrentLoaded = currentListLoaded = channelLeftLoaded = picSliderOpenAdLoaded = false;
    pageSizeOfCurrent = PageSize;
    for (qint64 tag = 1; tag <= 3; ++tag)
        pager.rows(tag).clear();
    arrayOfDocumentNewsCollections.clear();
    columnPages.clear();
    channelMenu.arrayLeftChannel.clear();
    clientColumnCollections = std::make_shared<ClientColumnCollections>();

    makeLoader(documentNewsData, static_cast<DocumentNewsDataDelegate *>(this));
    makeLoader(picSliderData, static_cast<PicSliderDataDelegate *>(this));
    makeLoader(channelData, static_cast<ChannelDataDelegate *>(this));
    makeLoader(clientColumnData, static_cast<ClientColumnDataDelegate *>(this));

    // Cache-age rule: answers older than two hours go at start.
    const QString key = QLatin1String(RefreshCacheTimeKey);
    const QDateTime stored = UserDefaults::objectForKey(key).toDateTime();
    const QDateTime now = Clock::now();
    if (stored.isValid() && double(now.msecsTo(stored)) / 1000.0 < -RefreshCacheSeconds) {
        channelData->RemoveCacheDir();
        documentNewsData->RemoveCacheDir();
        picSliderData->RemoveCacheDir();
        clientColumnData->RemoveCacheDir();
        ImageDownloader::shared().cleanDisk();
    }
    UserDefaults::setObject(key, now);

    site = Site::fromConfig();
    pager.setSiteUrl(site->SiteUrl);
    openAd.siteUrl = site->SiteUrl;
    openAd.startCountdown(this);
}

void DefaultGenV2::initLeft()
{
    if (channelMenu.customView)
        return;
    contentView = new View(QRectF(0, Screen::isSystem7() ? 0 : -20, width() > 0 ? width() : Screen::width(),
                                  height() > 0 ? height() : Screen::height()),
                           nullptr);
    contentView->setObjectName(QStringLiteral("contentView"));
    if (BaseGen *gen = customNavigationController ? customNavigationController->baseGen() : nullptr) {
        gen->GenBotNav(this, contentView);
        const std::pair<Button *, void (DefaultGenV2::*)(Button *)> bottom[] = {
            {gen->btnBot1, &DefaultGenV2::btnClickOfBot1}, {gen->btnBot2, &DefaultGenV2::btnClickOfBot2},
            {gen->btnBot3, &DefaultGenV2::btnClickOfBot3}, {gen->btnBot4, &DefaultGenV2::btnClickOfBot4},
            {gen->btnBot5, &DefaultGenV2::btnClickOfBot5}};
        for (const auto &[button, action] : bottom) {
            if (button)
                button->addAction(Button::Event::TouchUpInside,
                                  [this, action = action](Button *sender) { (this->*action)(sender); });
        }
    }
    channelMenu.build(this, contentView);
}

void DefaultGenV2::initTop()
{
    columnBar.initTop(this);
}

void DefaultGenV2::initView1()
{
    if (!contentView)
        return;
    pager.build(this, contentView, clientColumnCollections ? int(clientColumnCollections->ArrayList.size()) : 0);
    viewOfLoading = cover(pager.coverFrame());
}

void DefaultGenV2::loadClientCloumnData()
{
    clientColumnData->GetListOfSite(site, 0, true);
}

void DefaultGenV2::loadStart()
{
    // On their way first: a stored answer comes inside the call. (A site the loaders cannot ask
    // sends nothing and never will: the flag staying up costs nothing then.)
    if (arrayOfDocumentNewsCollections.isEmpty() && !columnsOnTheirWay) {
        columnsOnTheirWay = true;
        loadClientCloumnData();
    }
    if (channelMenu.arrayLeftChannel.isEmpty() && !channelsOnTheirWay) {
        channelsOnTheirWay = true;
        channelData->GetAllListBySiteId(site, 100, true);
    }
}

// ---------------------------------------------------------------------------------------------
// Loading and binding

ClientColumnPtr DefaultGenV2::columnAt(qint64 position) const
{
    if (!clientColumnCollections || position < 0 || position >= clientColumnCollections->ArrayList.size())
        return nullptr;
    return clientColumnCollections->ArrayList.at(position);
}

bool DefaultGenV2::currentColumnHasSlider() const
{
    return clientColumnOfCurrent && clientColumnOfCurrent->PicSliderChannelId != 0;
}

void DefaultGenV2::loadData(const ClientColumnPtr &clientColumn, qint64 tag, qint64 loadMode)
{
    if (!clientColumn)
        return;
    // The table of the load shows this column from now on (a prefetch shows it nowhere).
    if (loadMode != PrefetchLoadMode)
        pager.showColumn(pager.tableTagOfLoadMode(loadMode), tag);
    if (clientColumn->PicSliderChannelId != 0) {
        auto channel = std::make_shared<Channel>();
        channel->ChannelId = clientColumn->PicSliderChannelId;
        picSliderData->GetList(site, channel, 20, tag, loadMode, true);
    } else {
        picSliderCurrentLoaded = true;
    }

    const DocumentNewsCollectionsPtr kept = getDocumentNewsCollectionsByTag(tag);
    if (!kept)
        return;
    const quint64 pageIndex = columnPages.at(tag).pageIndex();
    if (!kept->ArrayList.isEmpty() && pageIndex < 2) {
        BindData(loadMode, kept);
        return;
    }

    // Every request carries an object of its own, handed back with its answer, and has a loader
    // of its own: they tell the answer's or the failure's page (see receiveNews).
    const qint64 page = qint64(pageIndex);
    const qint64 size = qint64(pageSizeOfCurrent);
    switch (clientColumn->LoadDocumentNewsMode) {
    case 2: {
        auto loadSite = std::make_shared<Site>();
        loadSite->SiteId = clientColumn->LoadSiteId;
        askNews(tag, loadSite.get())->GetListOfSite(site, loadSite, 1, page, size, tag, loadMode, true);
        break;
    }
    case 1: {
        auto channels = std::make_shared<ChannelCollections>();
        for (const QString &part : clientColumn->DocumentNewsChannelIds.split(QLatin1Char(','))) {
            auto channel = std::make_shared<Channel>();
            channel->ChannelId = Format::NSStringToNSUInteger(part);
            channels->ArrayList.append(channel);
        }
        askNews(tag, channels.get())->GetListOfChannels(site, page, size, tag, loadMode, channels, true);
        break;
    }
    case 0: {
        auto channel = std::make_shared<Channel>();
        channel->ChannelId = clientColumn->DocumentNewsChannelId;
        askNews(tag, channel.get())->GetListOfChannel(site, page, size, tag, loadMode, channel, true);
        break;
    }
    default:
        break;
    }
}

DocumentNewsData *DefaultGenV2::askNews(qint64 tag, const void *request)
{
    renewLoader(documentNewsData, static_cast<DocumentNewsDataDelegate *>(this));
    // Asked before the call: a stored answer comes inside it.
    columnPages[tag].asking(request, documentNewsData.get());
    return documentNewsData.get();
}

void DefaultGenV2::ReturnDocumentNewsCollectionsOfSite(const DocumentNewsCollectionsPtr &documentNewsCollections,
                                                       qint64 tag, qint64 loadMode, const SitePtr &loadSite)
{
    receiveNews(documentNewsCollections, tag, loadMode, loadSite.get());
}

void DefaultGenV2::ReturnDocumentNewsCollectionsOfChannel(const DocumentNewsCollectionsPtr &documentNewsCollections,
                                                          qint64 tag, qint64 loadMode, const ChannelPtr &channel)
{
    receiveNews(documentNewsCollections, tag, loadMode, channel.get());
}

void DefaultGenV2::ReturnDocumentNewsCollectionsOfChannels(const DocumentNewsCollectionsPtr &documentNewsCollections,
                                                           qint64 tag, qint64 loadMode,
                                                           const ChannelCollectionsPtr &channelCollections)
{
    receiveNews(documentNewsCollections, tag, loadMode, channelCollections.get());
}

void DefaultGenV2::receiveNews(const DocumentNewsCollectionsPtr &documentNewsCollections, qint64 tag,
                               qint64 loadMode, const void *request)
{
    const DocumentNewsCollectionsPtr kept = getDocumentNewsCollectionsByTag(tag);
    if (!kept)
        return;
    // A page that overtook the one before it waits for it, and one of the round before a
    // pull-down or a switch of columns goes; an answer the page did not ask for counts as the
    // column's current page. No list at all is asked for again like a failed page.
    PagedList<DocumentNewsPtr> &pages = columnPages[tag];
    const bool placed = documentNewsCollections ? pages.receive(request, documentNewsCollections->ArrayList)
                                                : pages.failed(request);
    if (!placed)
        return;
    keepPages(tag);
    BindData(loadMode, kept);
}

void DefaultGenV2::keepPages(qint64 tag)
{
    if (const DocumentNewsCollectionsPtr kept = getDocumentNewsCollectionsByTag(tag))
        kept->ArrayList = columnPages.at(tag).rows();
}

DocumentNewsCollectionsPtr DefaultGenV2::getDocumentNewsCollectionsByTag(qint64 tag) const
{
    if (tag < 0 || tag >= arrayOfDocumentNewsCollections.size())
        return nullptr;
    return arrayOfDocumentNewsCollections.at(tag);
}

void DefaultGenV2::BindData(qint64 loadMode, const DocumentNewsCollectionsPtr &documentNewsCollections)
{
    if (loadMode != PrefetchLoadMode && loadMode <= 3 && documentNewsCollections)
        pager.rows(pager.tableTagOfLoadMode(loadMode)) = documentNewsCollections->ArrayList;
    currentListLoaded = true;
    finishLoaded(loadMode);
}

void DefaultGenV2::finishLoaded(qint64 loadMode)
{
    if (picSliderCurrentLoaded && currentListLoaded)
        finishLoading(pager.table(pager.tableTagOfLoadMode(loadMode)));
}

void DefaultGenV2::ReturnPicSliderCollections(const PicSliderCollectionsPtr &picSliderCollections,
                                              const ChannelPtr &channel, qint64 tag, qint64 loadMode)
{
    // The splash's channels answer the splash once; should a column use one of them for its
    // slider later, that answer is the column's (the splash is never shown again).
    if (channel && isOpenAdChannel(channel->ChannelId) && !homeLoadingStarted) {
        openAd.picSliderCollectionsOfOpenAd = picSliderCollections;
        picSliderOpenAdLoaded = true;
        finishOpenAdLoaded();
        return;
    }
    // The splash's own answer after the home page went on without it has no place any more.
    if (channel && isOpenAdChannel(channel->ChannelId) && loadMode == SplashLoadMode)
        return;
    // The answer is its column's, by its tag: it never replaces the slider of a table that
    // shows another column, whichever column's answer comes last.
    const QList<qint64> replaced = pager.keepSlider(tag, picSliderCollections);
    picSliderCurrentLoaded = true;
    finishLoaded(loadMode);
    // A table that shows the column but is not the one of the load mode (a prefetch of a
    // neighbour, an answer that came after its table moved on) is drawn again here.
    for (const qint64 table : replaced)
        if (table != pager.tableTagOfLoadMode(loadMode))
            if (TableView *list = pager.table(table))
                list->reloadData();
}

void DefaultGenV2::PicSliderRequestFailed(const ChannelPtr &channel, qint64, qint64)
{
    // Without a splash answer the page would never load: go on as with an empty splash.
    if (channel && isOpenAdChannel(channel->ChannelId) && !homeLoadingStarted) {
        openAd.picSliderCollectionsOfOpenAd = std::make_shared<PicSliderCollections>();
        picSliderOpenAdLoaded = true;
        finishOpenAdLoaded();
    }
}

void DefaultGenV2::RequestFailed(const BaseData *loader)
{
    // A news page that failed is asked again by the next pull-up of its column; a page that
    // waited behind it takes its place now.
    for (qint64 tag = 0; loader && tag < columnPages.size(); ++tag) {
        if (!columnPages[tag].failed(loader))
            continue;
        keepPages(tag);
        if (clientColumnOfCurrent && clientColumnOfCurrent->CurrentIndex == tag)
            BindData(pager.currentLoadMode, getDocumentNewsCollectionsByTag(tag));
    }
    if (loader && loader == channelData.get())
        channelsOnTheirWay = false;
    if (loader && loader == clientColumnData.get()) {
        columnsOnTheirWay = false;
        if (arrayOfDocumentNewsCollections.isEmpty()) {
            // Without its columns the page says so, over an empty list to pull down again.
            showLoadFailed();
            initView1();
            return;
        }
    }
    ListPage::RequestFailed(loader);
}

void DefaultGenV2::addLoading()
{
    if (pager.scrollViewOfRoot && viewOfLoading)
        showCover(pager.scrollViewOfRoot->contentView(), pager.coverFrame());
}

void DefaultGenV2::removeLoading()
{
    takeDownCover();
}

void DefaultGenV2::ReturnChannelCollectionsBySiteId(const ChannelCollectionsPtr &channelCollections, const SitePtr &)
{
    channelsOnTheirWay = false;
    channelCollectionsOfLeft = channelCollections;
    if (channelCollections)
        channelMenu.arrayLeftChannel = channelCollections->ArrayList;
    channelLeftLoaded = true;
    finishLoadChannelLeft();
}

void DefaultGenV2::finishLoadChannelLeft()
{
    if (channelLeftLoaded)
        channelMenu.reload();
}

void DefaultGenV2::headerRereshing()
{
    if (!documentNewsData || !picSliderData)
        return; // the page has not loaded yet
    // A start that went without its columns or channel menu asks for them again.
    if (homeLoadingStarted)
        loadStart();
    picSliderCurrentLoaded = currentListLoaded = channelLeftLoaded = false;
    documentNewsData->RemoveCacheDir();
    picSliderData->RemoveCacheDir();
    if (!clientColumnOfCurrent)
        return;
    const qint64 index = clientColumnOfCurrent->CurrentIndex;
    if (const DocumentNewsCollectionsPtr kept = getDocumentNewsCollectionsByTag(index)) {
        // Page 1 again, in a new round: what the column's earlier requests bring has no place.
        columnPages[index].clear();
        kept->ArrayList.clear();
    }
    loadData(clientColumnOfCurrent, index, pager.currentLoadMode);
}

void DefaultGenV2::footerRefreshing()
{
    if (!documentNewsData || !clientColumnOfCurrent)
        return;
    const qint64 index = clientColumnOfCurrent->CurrentIndex;
    if (!getDocumentNewsCollectionsByTag(index))
        return;
    columnPages[index].advance();
    loadData(clientColumnOfCurrent, index, pager.currentLoadMode);
}

void DefaultGenV2::enterHeaderRefreshing()
{
    if (TableView *current = pager.table(pager.currentLoadMode))
        current->headerBeginRefreshing();
}

void DefaultGenV2::GenTopNav()
{
}

// ---------------------------------------------------------------------------------------------
// Columns and rows

void DefaultGenV2::ReturnClientColumnCollectionsOfSite(const ClientColumnCollectionsPtr &collections, qint64,
                                                       const SitePtr &)
{
    columnsOnTheirWay = false;
    // Columns are set up once: a second answer of the start has no place.
    if (!collections || !arrayOfDocumentNewsCollections.isEmpty())
        return;
    clientColumnCollections = collections;
    if (collections->ArrayList.isEmpty())
        return;
    // A start that failed said so: the columns take its place.
    takeDownCover();
    for (const ClientColumnPtr &column : collections->ArrayList) {
        if (column->CurrentIndex == 0)
            clientColumnOfCurrent = column;
        auto kept = std::make_shared<DocumentNewsCollections>();
        kept->tag = column->CurrentIndex;
        arrayOfDocumentNewsCollections.append(kept);
        columnPages.append(PagedList<DocumentNewsPtr>(pageSizeOfCurrent));
    }
    prefetchColumns(0);

    initTop();
    if (customNavigationController)
        openAd.raise();
    initView1();
    addLoading();
    headerRereshing();

    if (clientColumnOfCurrent)
        if (const ClientColumnPtr right = columnAt(clientColumnOfCurrent->CurrentIndex + 1))
            loadData(right, right->CurrentIndex, 3);
}

void DefaultGenV2::prefetchColumns(qsizetype from)
{
    // A portal of thousands of columns is asked a slice at a time: the page stays responsive and
    // the current column's own request does not wait behind all the others. A usual portal's
    // columns all fit in the first slice.
    const ClientColumnCollectionsPtr columns = clientColumnCollections;
    const qsizetype end = qMin(from + PrefetchSlice, columns->ArrayList.size());
    for (qsizetype n = from; n < end; ++n)
        loadData(columns->ArrayList.at(n), columns->ArrayList.at(n)->CurrentIndex, PrefetchLoadMode);
    if (end < columns->ArrayList.size()) {
        MainQueue::post(
            [this, columns, end] {
                if (clientColumnCollections == columns)
                    prefetchColumns(end);
            },
            this);
    }
}

TableViewCell *DefaultGenV2::sliderRow(qint64 tableTag)
{
    auto *row = new DocumentNewsListCell(QStringLiteral("DocumentNewsListCell_PicSlider"));
    PicSliderView *slider = row->picSliderView;
    const PicSliderCollectionsPtr items = pager.slider(tableTag);
    // Page views are made as they come into view: a slider of thousands of items costs three.
    slider->setPageSource(items ? int(items->ArrayList.size()) : 0,
                          [this, items](int index) { return getViewOfPicSlider(items, index, 0); });
    slider->loadData();
    setFrame(row, QRectF(0, 0, Screen::width(), frameOf(slider).height()));
    slider->setParent(row);
    slider->show();
    return row;
}

QWidget *DefaultGenV2::getViewOfPicSlider(const PicSliderCollectionsPtr &picSliderCollections, int index, qint64)
{
    const QList<PicSliderPtr> none;
    const QList<PicSliderPtr> &items = picSliderCollections ? picSliderCollections->ArrayList : none;
    QWidget *page = PicSliderPage::make(index >= 0 && index < items.size() ? items.at(index) : nullptr, index,
                                        int(items.size()), site ? site->SiteUrl : QString());
    if (auto *button = page->findChild<Button *>())
        button->addAction(Button::Event::TouchUpInside, [this](Button *sender) { btnClickOfPicSlider1(sender); });
    return page;
}
