/*
 * Shows a newspaper page's articles as a pull-down list. viewDidLoad resets paging, covers the
 * page and calls loadData. The loader's answer fills arrayNewspaperArticle, and finishLoaded then
 * shows the table. A failure still builds the table so the reader can pull it. configureCell lays
 * out each row from its title picture's size. Pictures are fetched once each through PictureStore,
 * and their arrivals are batched into one reload of the list. A pull-down clears the picture
 * bookkeeping and the loader's cache, then loads again.
 */
#include "NewspaperArticleListGen.h"

#include "CustomNavigationController.h"
#include "Format.h"
#include "Geometry.h"
#include "ImageDownloader.h"
#include "ImageView.h"
#include "MainQueue.h"
#include "PictureStore.h"
#include "Label.h"
#include "LoadingCover.h"
#include "NavigationController.h"
#include "NewspaperArticleDetailGen.h"
#include "NewspaperArticleListCell.h"
#include "Screen.h"
#include "TableView.h"
#include "View.h"

#include <cmath>

namespace {
// A title picture that would stand taller than this on the screen is a broken one: rows that
// high cannot be laid out.
constexpr float kTallestTitlePic = 10000;
}

NewspaperArticleListGen::NewspaperArticleListGen(QWidget *parent)
    : ListPage(parent)
{
    setObjectName(QStringLiteral("NewspaperArticleListGen"));
    rows.answerFrom(this, tableViewOfNewspaperArticle);
}

void NewspaperArticleListGen::viewDidLoad()
{
    newspaperArticleLoaded = false;
    // While pageIndex is 1, each answer replaces the list instead of adding to it.
    pageIndex = 1;
    pageSize = 50;
    buildTitleBar(QString(), customNavigationController);
    arrayNewspaperArticle.clear();
    // The cover must stand before loadData, which can report a failure at once, and that failure
    // takes the cover down.
    initLoading();
    loadData();
}

void NewspaperArticleListGen::initLoading()
{
    // The whole screen, title bar included, until the list has answered.
    viewOfLoading = coverWholePage();
}

void NewspaperArticleListGen::loadData()
{
    // The site and the page are read afresh on every load, so a pull-down uses the current ones.
    site = Site::fromConfig();
    newspaperPage = currentNewspaperPage;
    if (titleBar().title)
        titleBar().title->setText(QStringLiteral("%1（%2）")
                                      .arg(newspaperPage ? newspaperPage->NewspaperPageName : QString(),
                                           newspaperPage ? newspaperPage->NewspaperPageNo : QString()));
    renewLoader(newspaperArticleData, static_cast<NewspaperArticleDataDelegate *>(this));
    // The last argument allows a kept answer to be used. headerRereshing removes the cache folder
    // first, so a pull goes to the portal.
    newspaperArticleData->GetListOfNewspaperPage(site, qint64(pageIndex), qint64(pageSize), newspaperPage, true);
    // The loader sends nothing for a page it cannot ask about, and no answer will come: the
    // page treats that as a failed request rather than wait under its cover.
    if (!BaseData::HasSiteUrl(site) || !newspaperPage || newspaperPage->NewspaperPageId == 0)
        RequestFailed(newspaperArticleData.get());
}

void NewspaperArticleListGen::ReturnNewspaperArticleCollectionsOfNewspaperPage(
    const NewspaperArticleCollectionsPtr &list, const NewspaperPagePtr &)
{
    newspaperArticleCollections = list;
    // A null answer leaves the list empty but still counts as loaded, so the table appears with no
    // rows.
    if (pageIndex == 1)
        arrayNewspaperArticle.clear();
    if (list)
        arrayNewspaperArticle.append(list->ArrayList);
    newspaperArticleLoaded = true;
    finishLoaded();
}

void NewspaperArticleListGen::RequestFailed(const BaseData *loader)
{
    // The cover goes and the pull ends; a list is there to pull down again.
    ListPage::RequestFailed(loader);
    // On a first failure newspaperArticleLoaded is still false, so finishLoaded would not build
    // the table.
    if (!tableViewOfNewspaperArticle)
        initTableView();
}

void NewspaperArticleListGen::finishLoaded()
{
    if (!newspaperArticleLoaded)
        return;
    showList(tableViewOfNewspaperArticle, [this] { initTableView(); });
    tableViewOfNewspaperArticle->headerEndRefreshing();
}

void NewspaperArticleListGen::initTableView()
{
    tableViewOfNewspaperArticle = addRowList(
        this, contentFrame(), &rows, Pull::Down, "tableViewOfNewspaperArticle", CellIdentifier,
        [](const QString &identifier) { return new NewspaperArticleListCell(identifier); },
        Format::GetColorWithHex(0xEFEFEF));
    // The table is added over the page, so a cover that is still shown is raised back above it.
    if (viewOfLoading && viewOfLoading->isShown())
        viewOfLoading->raise();
}

void NewspaperArticleListGen::headerRereshing()
{
    pageIndex = 1;
    // Clearing askedTitlePics also makes titlePicArrived ignore answers to requests made before
    // the pull.
    askedTitlePics.clear();
    titlePics.clear();
    missingTitlePics.clear();
    // The list comes from the portal again, not from what was kept of it.
    if (newspaperArticleData)
        newspaperArticleData->RemoveCacheDir();
    loadData();
    endPullLater(tableViewOfNewspaperArticle, PullEnd::Header, RefreshSeconds, true);
}

int NewspaperArticleListGen::tableViewNumberOfRowsInSection(TableView *, int) const
{
    return int(arrayNewspaperArticle.size());
}

double NewspaperArticleListGen::tableViewHeightForRowAtIndexPath(TableView *tableView, int row)
{
    // A row is as high as laying it out makes it.
    TableViewCell *cell = tableViewCellForRowAtIndexPath(tableView, row);
    // The row is dequeued and configured only to read the height that configureCell gave it, which
    // is o + 10. For example, an article without a picture gives 70.
    return cell ? frameOf(cell).height() : 0;
}

TableViewCell *NewspaperArticleListGen::tableViewCellForRowAtIndexPath(TableView *tableView, int row)
{
    if (!tableView)
        return nullptr;
    auto *cell = qobject_cast<NewspaperArticleListCell *>(
        tableView->dequeueReusableCellWithIdentifier(QLatin1String(CellIdentifier)));
    // A row of another class, or no row, gives null here, and the height then counts as 0.
    if (cell)
        configureCell(cell, row);
    return cell;
}

QString NewspaperArticleListGen::titlePicCacheName(quint64 newspaperArticleId)
{
    return QStringLiteral("newspaper_article_title_pic_%1").arg(newspaperArticleId);
}

std::optional<NewspaperArticleListGen::TitlePic> NewspaperArticleListGen::titlePic(const NewspaperArticle &article)
{
    const QString path = article.TitlePic1UploadFileWatermarkPath1;
    if (path.isEmpty())
        return std::nullopt;
    const QString address = (site ? site->SiteUrl : QString()) + path;
    // An address marked missing, whether it failed to come or was too tall, stays without a
    // picture until the next pull-down.
    if (missingTitlePics.contains(address))
        return std::nullopt;
    // A known entry holds either its size alone or, once the picture has come, the decoded picture
    // too.
    if (const auto it = titlePics.constFind(address); it != titlePics.constEnd())
        return *it;
    const QString cacheName = titlePicCacheName(article.NewspaperArticleId);
    PictureStore &store = PictureStore::shared();
    // Each address is fetched only once. Later calls before the answer comes only look for its
    // size.
    if (!askedTitlePics.contains(address)) {
        askedTitlePics.insert(address);
        // Decoded no wider than the screen shows it; the height comes from its own size.
        const qreal ratio = qMax(ImageDownloader::leastPixelRatio(), devicePixelRatioF());
        // The bound is in device pixels. A 375-wide screen at ratio 2 bounds the decode at 750
        // wide. The height bound of 1 << 20 is so large that the width limits the picture.
        const QSize bound(int(std::ceil(Screen::width() * ratio)), 1 << 20);
        store.fetch(address, cacheName, bound, nullptr, this, [this, address](const PictureStore::Picture &picture) {
            // The callback passes the picture's source size, and that size becomes TitlePic::size.
            titlePicArrived(address, picture.image, picture.source);
        });
    }
    // This size is read from the stored file without decoding it. It is invalid until the file is
    // stored, and the row then shows no picture until the fetch arrives and reloads the list.
    const QSize size = store.knownSize(address, cacheName);
    if (!size.isValid())
        return std::nullopt;
    // Kept, so that the file is read once, not at every layout.
    const TitlePic known{QImage(), size};
    titlePics.insert(address, known);
    return known;
}

void NewspaperArticleListGen::titlePicArrived(const QString &address, const QImage &image, const QSize &size)
{
    if (!askedTitlePics.contains(address))
        return; // asked before a pull-down
    if (image.isNull()) {
        // A failed fetch is marked missing, so it is not asked for again before the next
        // pull-down.
        missingTitlePics.insert(address);
        titlePics.remove(address);
    } else {
        // This replaces the size-only entry with the decoded picture.
        titlePics.insert(address, TitlePic{image, size});
    }
    // The pictures that come together are laid out together.
    if (m_relayoutPosted)
        return;
    // All arrivals within one turn of the event loop share a single reloadData. The flag is
    // cleared inside the posted call, so a later arrival posts again.
    m_relayoutPosted = true;
    MainQueue::post(
        [this] {
            m_relayoutPosted = false;
            if (tableViewOfNewspaperArticle)
                tableViewOfNewspaperArticle->reloadData();
        },
        this);
}

void NewspaperArticleListGen::configureCell(NewspaperArticleListCell *cell, int row)
{
    if (!cell || row < 0 || row >= arrayNewspaperArticle.size() || !arrayNewspaperArticle.at(row))
        return;
    const NewspaperArticle &article = *arrayNewspaperArticle.at(row);
    const double W = Screen::width();

    // p is the picture's height on screen and o is the band's height: 60 for the title alone, or p
    // + 60 with a picture.
    float p = 0;
    double o = 60;
    std::optional<TitlePic> picture = titlePic(article);
    if (picture) {
        // Across the screen at the picture's own proportions.
        p = float(picture->size.height()) / (float(picture->size.width()) / float(W));
        // A zero width gives infinity, or NaN for a 0 × 0 size, and isfinite catches both. Such a
        // picture is marked missing like a failed fetch.
        if (!std::isfinite(p) || p > kTallestTitlePic) {
            const QString address = (site ? site->SiteUrl : QString()) + article.TitlePic1UploadFileWatermarkPath1;
            missingTitlePics.insert(address);
            titlePics.remove(address);
            picture.reset();
        }
    }
    if (picture) {
        setFrame(cell->imageViewTitlePic1, QRectF(0, 5, W, p));
        cell->imageViewTitlePic1->setImage(picture->image);
        cell->addTitlePic();
        o = double(p) + 60;
    } else {
        // The picture is emptied and taken out because a reused row may still hold the previous
        // article's picture.
        setFrame(cell->imageViewTitlePic1, QRectF());
        cell->imageViewTitlePic1->setImage(QImage());
        cell->removeTitlePic();
        p = 0;
        o = 60;
    }

    // The band runs from 5 to o + 5. The title fills the 60 below the picture and ends where the
    // band ends. The line covers the band's last pixel.
    setFrame(cell->viewOfBack, QRectF(0, 5, W, o));
    setFrame(cell->imageViewLine, QRectF(0, o + 4, W, 1));
    setFrame(cell->labelTitle, QRectF(10, double(p) + 5, W - 20, 60));
    cell->labelTitle->setText(article.NewspaperArticleTitle);
    QRectF frame = frameOf(cell);
    // There are 5 above the band and 5 below it, and tableViewHeightForRowAtIndexPath reads this
    // height back.
    frame.setHeight(o + 10);
    setFrame(cell, frame);
}

void NewspaperArticleListGen::tableViewDidSelectRowAtIndexPath(TableView *, int row)
{
    if (row < 0 || row >= arrayNewspaperArticle.size() || !arrayNewspaperArticle.at(row))
        return;
    NavigationController *stack = navigationController();
    if (!stack)
        return;
    auto *page = new NewspaperArticleDetailGen;
    // The detail page gets this list's own article pointer, shared with the list.
    page->currentNewspaperArticle = arrayNewspaperArticle.at(row);
    stack->pushHidingBar(page, true);
}
