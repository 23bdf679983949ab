#include "DefaultGenV2.h"

#include "AppDelegate.h"
#include "Button.h"
#include "ChannelData.h"
#include "ChannelLeftMenuCell.h"
#include "ClientColumnData.h"
#include "Clock.h"
#include "CustomNavigationController.h"
#include "Device.h"
#include "DocumentNewsData.h"
#include "DocumentNewsListCell.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "ImageDownloader.h"
#include "ImageObject.h"
#include "ImageView.h"
#include "Images.h"
#include "Label.h"
#include "LineLayout.h"
#include "Log.h"
#include "MainQueue.h"
#include "NotificationCenter.h"
#include "PicSliderData.h"
#include "PicSliderView.h"
#include "Screen.h"
#include "TopNavUICollectionViewCell.h"
#include "UserDefaults.h"
#include "View.h"

#include <QDateTime>
#include <QTimer>

namespace {
// Bars of the page: the top column bar (T), the bottom bar (B) and the status-bar band (S).
double topBarHeight()
{
    return Screen::pick(44, 40, 35);
}

double bottomBarHeight()
{
    return Screen::pick(45, 40, 35);
}

double statusBand()
{
    return Screen::isSystem7() ? 20 : 0;
}

bool hasPath(const QString &path)
{
    return !path.isNull() && !path.isEmpty();
}

// The text with `spacing` points between its lines.
void setTextWithLineSpacing(QLabel *label, const QString &text, double spacing)
{
    label->setTextFormat(Qt::RichText);
    label->setText(QStringLiteral("<p style=\"line-height:%1px; -qt-line-height-type:line-distance; margin:0\">%2</p>")
                       .arg(spacing)
                       .arg(text.toHtmlEscaped()));
}
}

DefaultGenV2::DefaultGenV2(QWidget *parent)
    : Page(parent)
{
    setObjectName(QStringLiteral("DefaultGenV2"));
}

DefaultGenV2::~DefaultGenV2()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    if (timer)
        timer->stop();
    // Views taken out of their parents are still the page's.
    for (QWidget *view : {static_cast<QWidget *>(pagePhotosViewOfOpenAd.data()),
                          static_cast<QWidget *>(timeLabel.data()), static_cast<QWidget *>(viewOfLoading.data())}) {
        if (view && !view->parentWidget())
            delete view;
    }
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
    currentLoadMode = 1;
    picSliderCurrentLoaded = false;
    currentListLoaded = false;
    channelLeftLoaded = false;
    picSliderOpenAdLoaded = false;
    pageIndexOfCurrent = 1;
    pageSizeOfCurrent = PageSize;
    arrayList1.clear();
    arrayList2.clear();
    arrayList3.clear();
    arrayOfDocumentNewsCollections.clear();
    requestedPageIndex.clear();
    arrayLeftChannel.clear();
    clientColumnCollections = std::make_shared<ClientColumnCollections>();

    if (!documentNewsData) {
        documentNewsData = std::make_shared<DocumentNewsData>();
        documentNewsData->delegate.reset(static_cast<DocumentNewsDataDelegate *>(this));
    }
    if (!picSliderData) {
        picSliderData = std::make_shared<PicSliderData>();
        picSliderData->delegate.reset(static_cast<PicSliderDataDelegate *>(this));
    }
    if (!channelData) {
        channelData = std::make_shared<ChannelData>();
        channelData->delegate.reset(static_cast<ChannelDataDelegate *>(this));
    }
    if (!clientColumnData) {
        clientColumnData = std::make_shared<ClientColumnData>();
        clientColumnData->delegate.reset(static_cast<ClientColumnDataDelegate *>(this));
    }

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

    i = 4;
    if (!timer) {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] { handleTimer(); });
    }
    timer->setInterval(MainQueue::scaledMilliseconds(1.0));
    timer->start();
}

void DefaultGenV2::initLeft()
{
    if (customView)
        return;
    const double W = Screen::width();
    const double H = Screen::height();
    const double T = topBarHeight();
    const double S = statusBand();
    const QRectF whole(0, Screen::isSystem7() ? 0 : -20, width() > 0 ? width() : W, height() > 0 ? height() : H);

    contentView = new View(whole, nullptr);
    leftView = new View(whole, this);
    leftView->setBackgroundColor(Qt::white);
    const bool wide = Screen::isWide();
    imageleft1 = new ImageView(leftView);
    setFrame(imageleft1, QRectF(0, T + S, wide ? 180 : 120, wide ? 60 : 40));
    imageleft1->setImage(Images::named(QStringLiteral("left1")));

    if (customNavigationController) {
        if (BaseGen *gen = customNavigationController->baseGen()) {
            gen->GenBotNav(this, contentView);
            const QList<std::pair<Button *, void (DefaultGenV2::*)(Button *)>> bottom = {
                {gen->btnBot1, &DefaultGenV2::btnClickOfBot1}, {gen->btnBot2, &DefaultGenV2::btnClickOfBot2},
                {gen->btnBot3, &DefaultGenV2::btnClickOfBot3}, {gen->btnBot4, &DefaultGenV2::btnClickOfBot4},
                {gen->btnBot5, &DefaultGenV2::btnClickOfBot5}};
            for (const auto &[button, action] : bottom) {
                if (button)
                    button->addAction(Button::Event::TouchUpInside,
                                      [this, action = action](Button *sender) { (this->*action)(sender); });
            }
        }
    }

    customView = new LeftMenuView(contentView, this, false);
    customView->delegate = static_cast<LeftMenuViewDelegate *>(this);
    leftView->show();
    leftView->lower();
    customView->show();
    customView->raise();

    if (!tableViewOfLeftChannel) {
        const double leftTop = frameOf(imageleft1).bottom();
        tableViewOfLeftChannel = new TableView(
            QRectF(0, leftTop, wide ? 220 : 180, H - S - frameOf(imageleft1).height() - T), leftView);
        tableViewOfLeftChannel->setTag(ChannelTableTag);
        tableViewOfLeftChannel->setSeparatorStyle(TableView::SeparatorStyle::None);
        tableViewOfLeftChannel->setDataSource(static_cast<TableViewDataSource *>(this));
        tableViewOfLeftChannel->setTableDelegate(static_cast<TableViewDelegate *>(this));
        tableViewOfLeftChannel->registerCellClass(QStringLiteral("CellIdentifierChannelLeft"),
                                                  [](const QString &identifier) -> TableViewCell * {
                                                      return new ChannelLeftMenuCell(identifier);
                                                  });
        tableViewOfLeftChannel->show();
    }
}

void DefaultGenV2::initTop()
{
    const double W = Screen::width();
    const double T = topBarHeight();
    const double S = statusBand();
    if (!buttonOfTopLeft) {
        buttonOfTopLeft = new Button(this);
        setFrame(buttonOfTopLeft, QRectF(0, S, T, T));
        buttonOfTopLeft->setBackgroundColor(Qt::white);
        buttonOfTopLeft->setImage(Images::named(QStringLiteral("t_col")));
        buttonOfTopLeft->setImageEdgeInsets(QMarginsF(10, 10, 10, 10));
        buttonOfTopLeft->setAdjustsImageWhenHighlighted(false);
        buttonOfTopLeft->addAction(Button::Event::TouchUpInside,
                                   [this](Button *sender) { btnClickOfbuttonOfTopLeft(sender); });
        buttonOfTopLeft->show();
    }
    if (!buttonOfTop2) {
        buttonOfTop2 = new Button(this);
        setFrame(buttonOfTop2, QRectF(T - 5, S, 5, T));
        buttonOfTop2->setBackgroundImage(Images::named(QStringLiteral("t_line")));
        buttonOfTop2->setAdjustsImageWhenHighlighted(false);
        buttonOfTop2->show();
    }
    if (!collectionViewOfNav) {
        collectionViewOfNav = new CollectionView(QRectF(T, S, W - 2 * T - 5, T), new LineLayout, this);
        collectionViewOfNav->setBackgroundColor(Format::GetColorWithHex(0xFFFFFF));
        collectionViewOfNav->setShowsHorizontalScrollIndicator(false);
        collectionViewOfNav->registerCellClass(QStringLiteral("COL_VIEW_CELL"),
                                               [](const QRectF &frame) -> CollectionViewCell * {
                                                   return new TopNavUICollectionViewCell(frame);
                                               });
        collectionViewOfNav->setDataSource(static_cast<CollectionViewDataSource *>(this));
        collectionViewOfNav->setCollectionDelegate(static_cast<CollectionViewDelegate *>(this));
        collectionViewOfNav->show();
    }
    if (!buttonOfTop7) {
        buttonOfTop7 = new Button(this);
        setFrame(buttonOfTop7, QRectF(W - T - 5, S, 5, T));
        buttonOfTop7->setBackgroundImage(Images::named(QStringLiteral("t_line")));
        buttonOfTop7->setAdjustsImageWhenHighlighted(false);
        buttonOfTop7->show();
    }
    if (!buttonOfTopRight) {
        buttonOfTopRight = new Button(this);
        setFrame(buttonOfTopRight, QRectF(W - T, S, T, T));
        buttonOfTopRight->setImage(Images::named(QStringLiteral("t_search")));
        buttonOfTopRight->setImageAspectFit(true);
        buttonOfTopRight->setAdjustsImageWhenHighlighted(false);
        buttonOfTopRight->addAction(Button::Event::TouchUpInside,
                                    [this](Button *sender) { btnClickOfbuttonOfTopRight(sender); });
        buttonOfTopRight->show();
    }
    collectionViewOfNav->reloadData();
}

void DefaultGenV2::initView1()
{
    if (!contentView)
        return;
    const double W = Screen::width();
    const double H = Screen::height();
    const double T = topBarHeight();
    const double B = bottomBarHeight();
    const double S = statusBand();
    const int columnCount = clientColumnCollections ? int(clientColumnCollections->ArrayList.size()) : 0;

    if (!scrollViewOfRoot) {
        const QRectF frame = Screen::isSystem7() ? QRectF(0, T + S, W, H - T - S - B) : QRectF(0, T, W, H - T - B - 20);
        scrollViewOfRoot = new ScrollView(contentView);
        setFrame(scrollViewOfRoot, frame);
        scrollViewOfRoot->setTag(PagerTag);
        scrollViewOfRoot->setPagingEnabled(true);
        scrollViewOfRoot->setShowsHorizontalScrollIndicator(false);
        scrollViewOfRoot->setDelegate(static_cast<TableViewDelegate *>(this));
        scrollViewOfRoot->setAutoFillBackground(true);
        scrollViewOfRoot->setPalette(QPalette(Qt::white));
        scrollViewOfRoot->show();
    }
    const QRectF pagerFrame = frameOf(scrollViewOfRoot);
    const double w = pagerFrame.width();
    const double h = pagerFrame.height();
    scrollViewOfRoot->setContentSize(QSizeF(W * columnCount, h));

    if (!viewOfLoading) {
        viewOfLoading = new View(QRectF(scrollViewOfRoot->contentOffset().x(), 0, W, h), nullptr);
        viewOfLoading->setBackgroundColor(Qt::white);
        auto *spinner = new ImageView(viewOfLoading);
        setFrame(spinner, QRectF(w / 4, h / 2 - w / 4, w / 2, w / 2));
        spinner->setImage(Images::named(QStringLiteral("loading3")));
        spinner->show();
    }

    struct ListSpec
    {
        QPointer<View> *container;
        QPointer<TableView> *table;
        qint64 tag;
        double x;
        QColor colour;
    };
    const ListSpec lists[] = {{&viewOfList1, &tableView1, 1, 0, Qt::white},
                              {&viewOfList3, &tableView3, 3, W, Qt::black},
                              {&viewOfList2, &tableView2, 2, 2 * W, Qt::white}};
    for (const ListSpec &spec : lists) {
        if (*spec.container)
            continue;
        auto *container = new View(QRectF(spec.x, 0, W, h), scrollViewOfRoot->contentView());
        container->setBackgroundColor(spec.colour);
        container->show();
        *spec.container = container;
        auto *table = new TableView(QRectF(0, 0, W, H - T - S - B), container);
        table->setTag(spec.tag);
        table->setSeparatorStyle(TableView::SeparatorStyle::None);
        table->setScrollEnabled(true);
        table->setDataSource(static_cast<TableViewDataSource *>(this));
        table->setTableDelegate(static_cast<TableViewDelegate *>(this));
        for (const char *identifier : {"DocumentNewsListCell1", "DocumentNewsListCell2", "DocumentNewsListCell3"}) {
            table->registerCellClass(QLatin1String(identifier), [](const QString &reuse) -> TableViewCell * {
                return new DocumentNewsListCell(reuse);
            });
        }
        table->addHeaderWithCallback([this] { headerRereshing(); });
        table->addFooterWithCallback([this] { footerRefreshing(); });
        table->show();
        *spec.table = table;
    }
}

void DefaultGenV2::loadClientCloumnData()
{
    clientColumnData->GetListOfSite(site, 0, true);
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
    if (clientColumn->PicSliderChannelId != 0) {
        auto channel = std::make_shared<Channel>();
        channel->ChannelId = clientColumn->PicSliderChannelId;
        picSliderData->GetList(site, channel, 20, tag, loadMode, true);
    } else {
        picSliderCurrentLoaded = true;
    }

    const DocumentNewsCollectionsPtr kept = getDocumentNewsCollectionsByTag(tag);
    if (!kept || tag < 0)
        return;
    if (!kept->ArrayList.isEmpty() && pageIndexOfCurrent < 2) {
        BindData(loadMode, kept);
        return;
    }

    // Every request carries an object of its own; its answer hands it back, which tells
    // the answer's page index (see receiveNews).
    switch (clientColumn->LoadDocumentNewsMode) {
    case 2: {
        auto loadSite = std::make_shared<Site>();
        loadSite->SiteId = clientColumn->LoadSiteId;
        requestedPageIndex.insert(loadSite.get(), pageIndexOfCurrent);
        documentNewsData->GetListOfSite(site, loadSite, 1, qint64(pageIndexOfCurrent), qint64(pageSizeOfCurrent), tag,
                                        loadMode, true);
        break;
    }
    case 1: {
        auto channels = std::make_shared<ChannelCollections>();
        for (const QString &part : clientColumn->DocumentNewsChannelIds.split(QLatin1Char(','))) {
            auto channel = std::make_shared<Channel>();
            channel->ChannelId = Format::NSStringToNSUInteger(part);
            channels->ArrayList.append(channel);
        }
        requestedPageIndex.insert(channels.get(), pageIndexOfCurrent);
        documentNewsData->GetListOfChannels(site, qint64(pageIndexOfCurrent), qint64(pageSizeOfCurrent), tag, loadMode,
                                            channels, true);
        break;
    }
    case 0: {
        auto channel = std::make_shared<Channel>();
        channel->ChannelId = clientColumn->DocumentNewsChannelId;
        requestedPageIndex.insert(channel.get(), pageIndexOfCurrent);
        documentNewsData->GetListOfChannel(site, qint64(pageIndexOfCurrent), qint64(pageSizeOfCurrent), tag, loadMode,
                                           channel, true);
        break;
    }
    default:
        break;
    }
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
    // The page index of the request this answer belongs to; an answer we did not ask for
    // counts as one of the current page.
    quint64 page = pageIndexOfCurrent;
    if (const auto found = requestedPageIndex.constFind(request); found != requestedPageIndex.constEnd()) {
        page = found.value();
        requestedPageIndex.erase(found);
    }
    if (!documentNewsCollections)
        return;
    const DocumentNewsCollectionsPtr kept = getDocumentNewsCollectionsByTag(tag);
    if (!kept)
        return;
    // The answer stands at its own page's place: page 1 replaces the list, page p follows
    // the rows of the pages before it. A late answer thus neither wipes page 1 nor adds a
    // page twice.
    const qsizetype start = qMin(kept->ArrayList.size(), qsizetype((qMax<quint64>(page, 1) - 1) * pageSizeOfCurrent));
    kept->ArrayList.resize(start);
    kept->ArrayList.append(documentNewsCollections->ArrayList);
    BindData(loadMode, kept);
}

DocumentNewsCollectionsPtr DefaultGenV2::getDocumentNewsCollectionsByTag(qint64 tag) const
{
    if (tag < 0 || tag >= arrayOfDocumentNewsCollections.size())
        return nullptr;
    return arrayOfDocumentNewsCollections.at(tag);
}

QList<DocumentNewsPtr> &DefaultGenV2::rowsOfTag(qint64 tableTag)
{
    if (tableTag == 1)
        return arrayList1;
    if (tableTag == 2)
        return arrayList2;
    return arrayList3;
}

PicSliderCollectionsPtr &DefaultGenV2::sliderOfTag(qint64 tableTag)
{
    if (tableTag == 1)
        return picSliderCollections1;
    if (tableTag == 2)
        return picSliderCollections2;
    return picSliderCollections3;
}

QList<DocumentNewsPtr> DefaultGenV2::rowsOfTable(qint64 tableTag) const
{
    return const_cast<DefaultGenV2 *>(this)->rowsOfTag(tableTag);
}

PicSliderCollectionsPtr DefaultGenV2::sliderOfTable(qint64 tableTag) const
{
    return const_cast<DefaultGenV2 *>(this)->sliderOfTag(tableTag);
}

// The table an answer of that load mode goes to: 1, 2, 3 as such; below 1 the current
// table; above 3 none (0).
qint64 DefaultGenV2::tableTagOfLoadMode(qint64 loadMode) const
{
    if (loadMode >= 1 && loadMode <= 3)
        return loadMode;
    if (loadMode < 1)
        return (currentLoadMode == 1 || currentLoadMode == 2) ? currentLoadMode : 3;
    return 0;
}

TableView *DefaultGenV2::table(qint64 tableTag) const
{
    switch (tableTag) {
    case 1:
        return tableView1;
    case 2:
        return tableView2;
    case 3:
        return tableView3;
    default:
        return nullptr;
    }
}

View *DefaultGenV2::listContainer(qint64 tableTag) const
{
    switch (tableTag) {
    case 1:
        return viewOfList1;
    case 2:
        return viewOfList2;
    case 3:
        return viewOfList3;
    default:
        return nullptr;
    }
}

void DefaultGenV2::BindData(qint64 loadMode, const DocumentNewsCollectionsPtr &documentNewsCollections)
{
    if (loadMode != PrefetchLoadMode && loadMode <= 3 && documentNewsCollections) {
        QList<DocumentNewsPtr> &rows = rowsOfTag(tableTagOfLoadMode(loadMode));
        rows = documentNewsCollections->ArrayList;
    }
    currentListLoaded = true;
    finishLoaded(loadMode);
}

void DefaultGenV2::finishLoaded(qint64 loadMode)
{
    if (!picSliderCurrentLoaded || !currentListLoaded)
        return;
    removeLoading();
    for (TableView *each : {table(1), table(2), table(3)}) {
        if (each) {
            each->headerEndRefreshing();
            each->footerEndRefreshing();
        }
    }
    if (TableView *shown = table(tableTagOfLoadMode(loadMode)))
        shown->reloadData();
}

void DefaultGenV2::ReturnPicSliderCollections(const PicSliderCollectionsPtr &picSliderCollections,
                                              const ChannelPtr &channel, qint64 tag, qint64 loadMode)
{
    Q_UNUSED(tag);
    // The splash's channels answer the splash once; should a column use one of them for its
    // slider later, that answer is the column's (the splash is never shown again).
    if (channel && isOpenAdChannel(channel->ChannelId) && !homeLoadingStarted) {
        picSliderCollectionsOfOpenAd = picSliderCollections;
        picSliderOpenAdLoaded = true;
        finishOpenAdLoaded();
        return;
    }
    sliderOfTag(tableTagOfLoadMode(loadMode)) = picSliderCollections;
    picSliderCurrentLoaded = true;
    finishLoaded(loadMode);
}

void DefaultGenV2::PicSliderRequestFailed(const ChannelPtr &channel, qint64 tag, qint64 loadMode)
{
    Q_UNUSED(tag);
    Q_UNUSED(loadMode);
    // Without a splash answer the page would never load: go on as with an empty splash.
    if (channel && isOpenAdChannel(channel->ChannelId) && !homeLoadingStarted) {
        picSliderCollectionsOfOpenAd = std::make_shared<PicSliderCollections>();
        picSliderOpenAdLoaded = true;
        finishOpenAdLoaded();
    }
}

void DefaultGenV2::addLoading()
{
    if (!scrollViewOfRoot || !viewOfLoading)
        return;
    setFrame(viewOfLoading, QRectF(scrollViewOfRoot->contentOffset().x(), 0, Screen::width(),
                                   frameOf(scrollViewOfRoot).height()));
    if (!viewOfLoading->parentWidget()) {
        viewOfLoading->setParent(scrollViewOfRoot->contentView());
        viewOfLoading->show();
        viewOfLoading->raise();
    }
}

void DefaultGenV2::removeLoading()
{
    if (viewOfLoading && viewOfLoading->parentWidget()) {
        viewOfLoading->hide();
        viewOfLoading->setParent(nullptr);
    }
}

void DefaultGenV2::ReturnChannelCollectionsBySiteId(const ChannelCollectionsPtr &channelCollections,
                                                    const SitePtr &site)
{
    Q_UNUSED(site);
    channelCollectionsOfLeft = channelCollections;
    if (channelCollections)
        arrayLeftChannel = channelCollections->ArrayList;
    channelLeftLoaded = true;
    finishLoadChannelLeft();
}

void DefaultGenV2::finishLoadChannelLeft()
{
    if (channelLeftLoaded && tableViewOfLeftChannel)
        tableViewOfLeftChannel->reloadData();
}

void DefaultGenV2::headerRereshing()
{
    if (!documentNewsData || !picSliderData)
        return; // the page has not loaded yet
    pageIndexOfCurrent = 1;
    picSliderCurrentLoaded = false;
    currentListLoaded = false;
    channelLeftLoaded = false;
    documentNewsData->RemoveCacheDir();
    picSliderData->RemoveCacheDir();
    if (!clientColumnOfCurrent)
        return;
    const qint64 index = clientColumnOfCurrent->CurrentIndex;
    if (index >= 0 && index < arrayOfDocumentNewsCollections.size())
        arrayOfDocumentNewsCollections.at(index)->ArrayList.clear();
    loadData(clientColumnOfCurrent, index, currentLoadMode);
}

void DefaultGenV2::footerRefreshing()
{
    if (!documentNewsData)
        return;
    pageIndexOfCurrent += 1;
    if (clientColumnOfCurrent)
        loadData(clientColumnOfCurrent, clientColumnOfCurrent->CurrentIndex, currentLoadMode);
}

void DefaultGenV2::enterHeaderRefreshing()
{
    if (currentLoadMode < 1 || currentLoadMode > 3)
        return;
    if (TableView *current = table(currentLoadMode))
        current->headerBeginRefreshing();
}

void DefaultGenV2::GenTopNav()
{
}

// ---------------------------------------------------------------------------------------------
// Columns

void DefaultGenV2::ReturnClientColumnCollectionsOfSite(const ClientColumnCollectionsPtr &collections, qint64 tag,
                                                       const SitePtr &answerSite)
{
    Q_UNUSED(tag);
    Q_UNUSED(answerSite);
    if (!collections)
        return;
    clientColumnCollections = collections;
    if (collections->ArrayList.isEmpty())
        return;
    for (const ClientColumnPtr &column : collections->ArrayList) {
        if (column->CurrentIndex == 0)
            clientColumnOfCurrent = column;
        auto kept = std::make_shared<DocumentNewsCollections>();
        kept->tag = column->CurrentIndex;
        arrayOfDocumentNewsCollections.append(kept);
    }
    for (const ClientColumnPtr &column : collections->ArrayList)
        loadData(column, column->CurrentIndex, PrefetchLoadMode);

    initTop();
    if (customNavigationController) {
        if (pagePhotosViewOfOpenAd && pagePhotosViewOfOpenAd->parentWidget())
            pagePhotosViewOfOpenAd->raise();
        if (timeLabel && timeLabel->parentWidget())
            timeLabel->raise();
    }
    initView1();

    if (scrollViewOfRoot) {
        const QRectF pagerFrame = frameOf(scrollViewOfRoot);
        const double w = pagerFrame.width();
        const double h = pagerFrame.height();
        const double W = Screen::width();
        for (const ClientColumnPtr &column : collections->ArrayList) {
            auto *placeholder = new ImageView(scrollViewOfRoot->contentView());
            setFrame(placeholder, QRectF(w / 4 + W * column->CurrentIndex, h / 2 - w / 4, w / 2, w / 2));
            placeholder->setImage(Images::named(QStringLiteral("loading3")));
            placeholder->show();
            placeholder->lower();
        }
    }
    addLoading();
    headerRereshing();

    if (clientColumnOfCurrent && clientColumnOfCurrent->CurrentIndex + 1 < collections->ArrayList.size()) {
        const ClientColumnPtr right = columnAt(clientColumnOfCurrent->CurrentIndex + 1);
        if (right)
            loadData(right, right->CurrentIndex, 3);
    }
}

// ---------------------------------------------------------------------------------------------
// Rows

int DefaultGenV2::numberOfSectionsInTableView(TableView *tableView)
{
    Q_UNUSED(tableView);
    return 1;
}

int DefaultGenV2::tableViewNumberOfRowsInSection(TableView *tableView, int section)
{
    Q_UNUSED(section);
    const qint64 tag = tableView->tag();
    if (tag == ChannelTableTag)
        return int(arrayLeftChannel.size());
    if (tag < 1 || tag > 3)
        return 0;
    const QList<DocumentNewsPtr> &rows = rowsOfTag(tag);
    if (rows.isEmpty())
        return 0;
    return int(rows.size()) + (currentColumnHasSlider() ? 1 : 0);
}

double DefaultGenV2::tableViewHeightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    // Rows are measured by building them. A menu row comes from the table's queue and goes
    // back there when this call returns; a news row built for measuring is thrown away at
    // once and has neither a running slider nor pictures loading.
    if (tableView->tag() == ChannelTableTag) {
        const TableViewCell *row = tableViewCellForRowAtIndexPath(tableView, indexPath);
        return row ? frameOf(row).height() : 0;
    }
    const std::unique_ptr<TableViewCell> row(newsRow(tableView, indexPath, true));
    return row ? frameOf(row.get()).height() : 0;
}

TableViewCell *DefaultGenV2::tableViewCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    const qint64 tag = tableView->tag();
    if (tag != ChannelTableTag)
        return newsRow(tableView, indexPath, false);

    auto *cell = static_cast<ChannelLeftMenuCell *>(
        tableView->dequeueReusableCellWithIdentifier(QStringLiteral("CellIdentifierChannelLeft")));
    if (!cell)
        return nullptr;
    if (indexPath.row < arrayLeftChannel.size()) {
        const ChannelPtr &channel = arrayLeftChannel.at(indexPath.row);
        cell->labelChannelName->setText(QStringLiteral("    %1").arg(channel->ChannelName));
        const ChannelPtr selected = AppDelegate::shared() ? AppDelegate::shared()->currentSelectedChannelOfDocumentNews
                                                          : nullptr;
        const bool current = selected && selected->ChannelId == channel->ChannelId;
        cell->labelChannelName->setTextColor(Format::GetColorWithHex(current ? 0xFFFFFF : 0x666666));
        cell->backView->setBackgroundColor(Format::GetColorWithHex(current ? 0xEE1D23 : 0xFFFFFF));
        cell->imageViewChannelIcon->setVisible(!current);
        cell->imageViewArrow->setVisible(current);
    }
    const QRectF frame = frameOf(cell);
    setFrame(cell, QRectF(frame.x(), frame.y(), frame.width(), 45));
    return cell;
}

TableViewCell *DefaultGenV2::newsRow(TableView *tableView, const IndexPath &indexPath, bool forMeasure)
{
    const qint64 tag = tableView->tag();
    if (tag < 1 || tag > 3)
        return nullptr;
    const double W = Screen::width();
    const bool slider = currentColumnHasSlider();

    if (slider && indexPath.row == 0) {
        auto *cell = new DocumentNewsListCell(QStringLiteral("DocumentNewsListCell_PicSlider"), !forMeasure);
        PicSliderView *sliderView = cell->picSliderView;
        if (!forMeasure) {
            const PicSliderCollectionsPtr &items = sliderOfTag(tag);
            QList<QWidget *> pages;
            const int count = items ? int(items->ArrayList.size()) : 0;
            for (int index = 0; index < count; ++index)
                pages.append(getViewOfPicSlider(items, index, 0));
            sliderView->setImageViews(pages);
            sliderView->loadData();
        }
        setFrame(cell, QRectF(0, 0, W, frameOf(sliderView).height()));
        sliderView->setParent(cell);
        sliderView->show();
        return cell;
    }

    const QList<DocumentNewsPtr> &rows = rowsOfTag(tag);
    const int index = indexPath.row - (slider ? 1 : 0);
    if (index < 0 || index >= rows.size())
        return nullptr;
    const DocumentNewsPtr &news = rows.at(index);
    const QString siteUrl = site ? site->SiteUrl : QString();
    const auto picture = [&](const QString &path, ImageView *view, const char *placeholder) {
        if (!forMeasure && hasPath(path) && view)
            ImageObject::setImageForUIImageView(siteUrl + path, view, Images::named(QLatin1String(placeholder)));
    };

    DocumentNewsListCell *cell = nullptr;
    QWidget *layout = nullptr;
    double height = 0;
    switch (news->ShowMutiPicInClientList) {
    case 1:
        cell = new DocumentNewsListCell(QString(), !forMeasure);
        picture(news->TitlePic1UploadFileMobilePath, cell->imageViewMutiTitlePic1, "logo320_230");
        picture(news->TitlePic2UploadFilePath, cell->imageViewMutiTitlePic2, "logo320_230");
        picture(news->TitlePic3UploadFilePath, cell->imageViewMutiTitlePic3, "logo320_230");
        cell->labelDocumentNewsTitleOfMutiPic->setText(news->DocumentNewsTitle);
        cell->labelDocumentNewsTitle->setText(news->DocumentNewsTitle);
        cell->labelDocumentNewsIntro->setText(news->DocumentNewsIntro);
        cell->labelDocumentNewsContent->setText(news->DocumentNewsContent);
        layout = cell->viewOfPic;
        height = frameOf(cell->imageViewLine2).y() + 1;
        break;
    case 2:
        cell = new DocumentNewsListCell(QString(), !forMeasure);
        picture(news->TitlePic2UploadFilePath, cell->imageViewBigTitlePic1, "logo480_150");
        cell->labelDocumentNewsTitleOfBigPic->setText(news->DocumentNewsTitle);
        cell->labelDocumentNewsTitle->setText(news->DocumentNewsTitle);
        cell->labelDocumentNewsIntro->setText(news->DocumentNewsIntro);
        cell->labelDocumentNewsContent->setText(news->DocumentNewsContent);
        layout = cell->viewOfBigPic;
        height = frameOf(cell->imageViewLine3).y() + 1;
        break;
    case 3:
        cell = new DocumentNewsListCell(QString(), !forMeasure);
        cell->labelDocumentNewsTitleOfOnlyText->setText(news->DocumentNewsTitle);
        cell->labelDocumentNewsTitle->setText(news->DocumentNewsTitle);
        cell->labelDocumentNewsIntroOfOnlyText->setText(news->DocumentNewsIntro);
        cell->labelDocumentNewsIntro->setText(news->DocumentNewsIntro);
        cell->labelDocumentNewsContent->setText(news->DocumentNewsContent);
        layout = cell->viewOfOnlyText;
        height = frameOf(cell->imageViewLine4).y() + 10;
        break;
    default: {
        if (forMeasure) {
            cell = new DocumentNewsListCell(QString(), false);
        } else {
            const QString identifier = QStringLiteral("DocumentNewsListCell%1").arg(tag);
            cell = static_cast<DocumentNewsListCell *>(tableView->dequeueReusableCellWithIdentifier(identifier));
            if (!cell)
                return nullptr;
        }
        picture(news->TitlePic1UploadFileMobilePath, cell->imageViewTitlePic1, "logo320_230");
        setTextWithLineSpacing(cell->labelDocumentNewsTitle, news->DocumentNewsTitle, 3);
        cell->labelDocumentNewsIntro->setText(news->DocumentNewsIntro);
        cell->labelDocumentNewsContent->setText(news->DocumentNewsContent);
        cell->labelShowDate->setText(Format::GetTimeInfoWithDateString(news->ShowFullDate));
        if (!news->ChannelName.isNull())
            cell->labelChannelName->setText(news->ChannelName);
        if (news->ClientIconType != 0) {
            cell->imageViewClientIcon->setVisible(true);
            cell->labelChannelName->setVisible(false);
            if (news->ClientIconType >= 1 && news->ClientIconType <= 5)
                cell->imageViewClientIcon->setImage(
                    Images::named(QStringLiteral("client_icon_type_%1").arg(news->ClientIconType)));
        } else {
            cell->imageViewClientIcon->setVisible(false);
            cell->labelChannelName->setVisible(true);
        }
        layout = cell->viewOfNormal;
        height = frameOf(cell->imageViewLine).y() + 1;
        break;
    }
    }
    if (layout) {
        layout->setParent(cell);
        layout->show();
    }
    setFrame(cell, QRectF(0, 0, frameOf(tableView).width(), height));
    if (!forMeasure && check3DTouch()) {
        // Previewing needs force touch, which no desktop offers; nothing to register here.
    }
    return cell;
}

QWidget *DefaultGenV2::getViewOfPicSlider(const PicSliderCollectionsPtr &picSliderCollections, int index,
                                          qint64 tag)
{
    Q_UNUSED(tag);
    auto *page = new View(QRectF(0, 0, 0, 0), nullptr);
    const PicSliderPtr item = (picSliderCollections && index >= 0 && index < picSliderCollections->ArrayList.size())
                                  ? picSliderCollections->ArrayList.at(index)
                                  : nullptr;

    auto *button = new Button(page);
    button->addAction(Button::Event::TouchUpInside, [this](Button *sender) { btnClickOfPicSlider1(sender); });
    button->setTag(item ? qint64(item->PicSliderId) : 0);
    if (item) {
        // The title goes on the button's title label without becoming the button's shown
        // title: the caption strip shows it.
        button->setProperty("titleLabelText", item->PicSliderTitle);
        if (hasPath(item->UploadFilePath))
            ImageObject::setImageForUIButton(site->SiteUrl + item->UploadFilePath, button,
                                             Images::named(QStringLiteral("logo320_160")), true);
    }

    auto *strip = new View(QRectF(), page);
    strip->setBackgroundColor(QColor(0, 0, 0, 128));
    strip->setTag(-10);

    const QSize pixels = Device::screenSize() * Device::screenScale();
    const bool smallMode = pixels == QSize(640, 960) || pixels == QSize(640, 1136);

    auto *caption = new Label(page);
    caption->setText(item ? item->PicSliderTitle : QString());
    caption->setFont(Fonts::named(QStringLiteral("HelveticaNeue"), smallMode ? 13 : 17));
    caption->setTextColor(Format::GetColorWithHex(0xFFFFFF));
    caption->setBackgroundColor(Qt::transparent);
    caption->setTag(-20);

    auto *number = new Label(page);
    number->setText(QString::number(index + 1));
    number->setFont(Fonts::named(QStringLiteral("HelveticaNeue"), smallMode ? 19 : 23));
    number->setTextColor(Qt::red);
    number->setBackgroundColor(Qt::transparent);
    number->setTag(-30);

    auto *total = new Label(page);
    total->setText(QStringLiteral("/%1").arg(picSliderCollections ? picSliderCollections->ArrayList.size() : 0));
    total->setFont(Fonts::named(QStringLiteral("HelveticaNeue"), smallMode ? 19 : 23));
    total->setTextColor(Format::GetColorWithHex(0xFFFFFF));
    total->setBackgroundColor(Qt::transparent);
    total->setTag(-40);
    return page;
}
