/*
 * Builds an issue's contents page. viewDidLoad covers the page and calls loadData, which makes one
 * header per page of currentNewspaperPageCollections and requests the issue's articles with this
 * page as delegate. ReturnNewspaperArticleCollectionsOfNewspaper keeps at most ArticlesAsked of
 * them and lets finishLoaded lift the cover and create or reload the table. Each section is one
 * header of headViewArray. Its rows are the articles whose NewspaperPageId matches the header's
 * page, and they are shown only while the header is open. Tapping a row pushes that article's
 * page.
 */
#include "NewspaperAllArticleListGen.h"

#include "Button.h"
#include "CustomNavigationController.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "ImageView.h"
#include "Label.h"
#include "LoadingCover.h"
#include "NavigationController.h"
#include "NewspaperArticleCollections.h"
#include "NewspaperArticleData.h"
#include "NewspaperArticleDetailGen.h"
#include "Screen.h"

namespace {
// The contents' row: the title on the left, a line near its bottom.
TableViewCell *makeContentsCell(const QString &identifier)
{
    // The row is 44 high and the label is inset 15 on each side, so on a 375-wide screen the label
    // is 345 wide.
    const double W = Screen::width();
    auto *cell = new TableViewCell(identifier);
    setFrame(cell, QRectF(0, 0, W, 44));
    cell->setBackgroundColor(Qt::white);
    auto *textLabel = new Label(QRectF(15, 0, W - 30, 44), cell);
    // tableViewCellForRowAtIndexPath finds the label again by this name, so the two names must
    // match.
    textLabel->setObjectName(QStringLiteral("textLabel"));
    textLabel->setFont(Fonts::system(17));
    auto *line = new ImageView(cell);
    line->setObjectName(QStringLiteral("imageViewLine"));
    setFrame(line, QRectF(0, 44, W, 1));
    // An empty picture over a coloured view: the line is its background.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, Format::GetColorWithHex(0xEFEFEF));
    line->setPalette(palette);
    return cell;
}
}

NewspaperAllArticleListGen::NewspaperAllArticleListGen(QWidget *parent)
    : ListPage(parent)
{
    setObjectName(QStringLiteral("NewspaperAllArticleListGen"));
}

void NewspaperAllArticleListGen::viewDidLoad()
{
    buildTitleBar(QStringLiteral("目录"), customNavigationController);
    // Cleared before the request so that finishLoaded waits for this load's answer.
    newspaperLoaded = false;
    // The cover is made before loadData because an answer from the cache can arrive inside
    // loadData, and finishLoaded then takes the cover down.
    initLoading();
    loadData();
}

void NewspaperAllArticleListGen::initLoading()
{
    // The whole screen, title bar included, until the articles have come.
    viewOfLoading = coverWholePage();
}

void NewspaperAllArticleListGen::loadData()
{
    site = Site::fromConfig();
    // Headers from an earlier load are deleted; a QPointer whose header is already gone yields
    // null, and deleting null does nothing.
    for (const QPointer<NewspaperAllArticleListHeadView> &old : std::as_const(headViewArray))
        delete old.data();
    headViewArray.clear();

    // Not kept: it stays alive on its own until it has answered.
    auto newspaperArticleData = std::make_shared<NewspaperArticleData>();
    newspaperArticleData->delegate.reset(static_cast<NewspaperArticleDataDelegate *>(this));
    newspaperArticleData->GetListOfNewspaper(site, 1, ArticlesAsked, currentNewspaper, true);
    // Nothing is sent for an issue that cannot be asked about, and no answer will come.
    const bool sent = BaseData::HasSiteUrl(site) && currentNewspaper && currentNewspaper->NewspaperId != 0;

    // Without a page collection there are no pages, so there are no headers and no sections.
    arrayPages = currentNewspaperPageCollections ? currentNewspaperPageCollections->ArrayList
                                                 : QList<NewspaperPagePtr>();
    for (qsizetype i = 0; i < arrayPages.size(); ++i) {
        const NewspaperPagePtr &page = arrayPages.at(i);
        auto *head = new NewspaperAllArticleListHeadView(QRectF(), this);
        head->hide();
        head->delegate.reset(static_cast<NewspaperAllArticleListHeadViewDelegate *>(this));
        // The header keeps its index so that selectedWith and reset can match it against
        // _currentSection.
        head->section = i;
        if (page) {
            page->NewspaperPageIndex = i;
            // For page number 3 named Sports, the title reads "  3 Sports", with the two leading
            // spaces included.
            head->backBtn->setTitle(QStringLiteral("  %1 %2").arg(page->NewspaperPageNo, page->NewspaperPageName));
        }
        head->newspaperPage = page;
        headViewArray.append(head);
    }
    // An answer from the cache came before the headers were there.
    if (tableViewOfList)
        tableViewOfList->reloadData();
    // Runs only when nothing was sent, after the headers are in place.
    if (!sent)
        RequestFailed(newspaperArticleData.get());
}

void NewspaperAllArticleListGen::ReturnNewspaperArticleCollectionsOfNewspaper(const NewspaperArticleCollectionsPtr &list,
                                                                              const NewspaperPtr &)
{
    // A null list leaves newspaperLoaded and the shown articles unchanged.
    if (!list)
        return;
    // One page of the list: a portal that sends more than asked for is not shown more.
    arrayNewspaperArticle = list->ArrayList.mid(0, ArticlesAsked);
    // With 130 articles received, only the first 100 are kept; with 40, all 40 are kept.
    newspaperLoaded = true;
    finishLoaded();
}

void NewspaperAllArticleListGen::finishLoaded()
{
    if (!newspaperLoaded)
        return;
    takeDownCover();
    if (!tableViewOfList)
        initView();
    else
        tableViewOfList->reloadData();
}

void NewspaperAllArticleListGen::initView()
{
    const QRectF frame = contentFrame();
    tableViewOfList = new TableView(frame, TableView::Style::Grouped, this);
    tableViewOfList->setObjectName(QStringLiteral("tableViewOfList"));
    tableViewOfList->setDataSource(this);
    tableViewOfList->setTableDelegate(this);
    tableViewOfList->setBackgroundColor(Qt::transparent);
    tableViewOfList->setSeparatorStyle(TableView::SeparatorStyle::None);
    // The identifier matches the one tableViewCellForRowAtIndexPath dequeues with, and
    // makeContentsCell builds each new row.
    tableViewOfList->registerCellClass(QLatin1String(CellIdentifier), makeContentsCell);
    tableViewOfList->show();
    // If the cover is still shown, it is raised so that the new table does not hide it.
    if (viewOfLoading && viewOfLoading->isShown())
        viewOfLoading->raise();
}

NewspaperAllArticleListHeadView *NewspaperAllArticleListGen::headerOf(int section) const
{
    // Returns null for a section out of range or for one whose header has been deleted.
    return section >= 0 && section < headViewArray.size() ? headViewArray.at(section).data() : nullptr;
}

QList<NewspaperArticlePtr> NewspaperAllArticleListGen::getNewspaperArticleArrayByNewspaperPageId(quint64 newspaperPageId) const
{
    // Scans the whole article list on each call and keeps its order; null entries are skipped.
    QList<NewspaperArticlePtr> articles;
    for (const NewspaperArticlePtr &article : arrayNewspaperArticle)
        if (article && article->NewspaperPageId == newspaperPageId)
            articles.append(article);
    return articles;
}

QList<NewspaperArticlePtr> NewspaperAllArticleListGen::articlesOfSection(int section) const
{
    const NewspaperAllArticleListHeadView *head = headerOf(section);
    if (!head || !head->newspaperPage)
        return {};
    return getNewspaperArticleArrayByNewspaperPageId(head->newspaperPage->NewspaperPageId);
}

void NewspaperAllArticleListGen::selectedWith(NewspaperAllArticleListHeadView *view)
{
    if (!view)
        return;
    // Tapping an open header closes every section, not only that one, and leaves _currentSection
    // unchanged.
    if (view->open) {
        for (const QPointer<NewspaperAllArticleListHeadView> &head : std::as_const(headViewArray))
            if (head)
                head->open = false;
        if (tableViewOfList)
            tableViewOfList->reloadData();
        return;
    }
    // Tapping a closed header makes it the only open one.
    _currentSection = view->section;
    reset();
}

void NewspaperAllArticleListGen::reset()
{
    for (const QPointer<NewspaperAllArticleListHeadView> &head : std::as_const(headViewArray))
        if (head)
            head->open = head->section == _currentSection;
    if (tableViewOfList)
        tableViewOfList->reloadData();
}

int NewspaperAllArticleListGen::numberOfSectionsInTableView(TableView *)
{
    return int(headViewArray.size());
}

int NewspaperAllArticleListGen::tableViewNumberOfRowsInSection(TableView *, int section)
{
    const NewspaperAllArticleListHeadView *head = headerOf(section);
    // A closed section has no rows; an open one has one row per article of its page.
    if (!head || !head->open)
        return 0;
    return int(articlesOfSection(section).size());
}

double NewspaperAllArticleListGen::tableViewHeightForRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    const NewspaperAllArticleListHeadView *head = headerOf(indexPath.section);
    return head && head->open ? RowHeight : 0;
}

double NewspaperAllArticleListGen::tableViewHeightForHeaderInSection(TableView *, int)
{
    return HeaderHeight;
}

QWidget *NewspaperAllArticleListGen::tableViewViewForHeaderInSection(TableView *, int section)
{
    return headerOf(section);
}

double NewspaperAllArticleListGen::tableViewHeightForFooterInSection(TableView *, int)
{
    return FooterHeight;
}

TableViewCell *NewspaperAllArticleListGen::tableViewCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    // Without a table or a reusable cell, there is nothing to fill.
    TableViewCell *cell = tableView ? tableView->dequeueReusableCellWithIdentifier(QLatin1String(CellIdentifier)) : nullptr;
    if (!cell)
        return nullptr;
    auto *textLabel = cell->findChild<Label *>(QStringLiteral("textLabel"));
    const QList<NewspaperArticlePtr> articles = articlesOfSection(indexPath.section);
    // The row must lie within the page's current articles and must point at one.
    if (textLabel && indexPath.row >= 0 && indexPath.row < articles.size() && articles.at(indexPath.row)) {
        textLabel->setText(QStringLiteral("%1").arg(articles.at(indexPath.row)->NewspaperArticleTitle));
        // The colours are set on every fill because cells are reused.
        textLabel->setBackgroundColor(Qt::transparent);
        textLabel->setTextColor(Qt::black);
    }
    return cell;
}

void NewspaperAllArticleListGen::tableViewDidSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    // The table is reloaded first, even when the tap then proves to be outside the list.
    if (tableView)
        tableView->reloadData();
    const QList<NewspaperArticlePtr> articles = articlesOfSection(indexPath.section);
    if (indexPath.row < 0 || indexPath.row >= articles.size() || !articles.at(indexPath.row))
        return;
    NavigationController *stack = navigationController();
    if (!stack)
        return;
    auto *page = new NewspaperArticleDetailGen;
    page->currentNewspaperArticle = articles.at(indexPath.row);
    stack->pushHidingBar(page, true);
}
