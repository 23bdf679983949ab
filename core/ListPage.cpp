/*
 * Shared groundwork for list pages: the title bar, a loading cover, a load-failed text, tables
 * with pull to refresh and the steps that end loading. The cover is made once, stays without a
 * parent until shown and lets through every control given to letThroughCover, whether given before
 * or after the cover exists. Each new table is stacked under whichever of the cover and the failed
 * text is showing. RequestFailed either shows the failure or just ends the pulls, depending on
 * whether the cover is still up.
 */
#include "ListPage.h"

#include "BaseGen.h"
#include "Button.h"
#include "CustomNavigationController.h"
#include "Fonts.h"
#include "Format.h"
#include "Label.h"
#include "Geometry.h"
#include "MainQueue.h"
#include "NavigationController.h"
#include "Screen.h"
#include "TableView.h"
#include "View.h"

const QString ListPage::LoadFailedText = QStringLiteral("内容加载失败，请检查网络后重试");

ListPage::ListPage(QWidget *parent)
    : Page(parent)
{
}

ListPage::~ListPage()
{
    // A cover taken out of its host is still the page's.
    if (m_cover && !m_cover->parentWidget())
        delete m_cover.data();
}

const ListPage::TitleBar &ListPage::buildTitleBar(const QString &title)
{
    BaseGen *gen = BaseGen::GenTitleBar(this, title, [this](Button *sender) { btnClickOfbuttonOfBack(sender); });
    if (gen) {
        m_titleBar = {gen->viewOfTitleBar, gen->btnOfBack,  gen->labelOfTitle,
                      gen->btnOfSetFontSize, gen->btnOfTopShare, gen->btnOfRefresh};
        // The back button stays usable through the cover, so the user can leave a page that is
        // still loading.
        letThroughCover(m_titleBar.back);
    }
    return m_titleBar;
}

const ListPage::TitleBar &ListPage::buildTitleBar(const QString &title, QPointer<CustomNavigationController> &stack)
{
    // The stack comes out null when the navigation controller is of another kind.
    stack = qobject_cast<CustomNavigationController *>(navigationController());
    return buildTitleBar(title);
}

void ListPage::btnClickOfbuttonOfBack(Button *)
{
    if (NavigationController *stack = navigationController())
        stack->popViewControllerAnimated(true);
}

QRectF ListPage::contentFrame()
{
    const double top = Screen::contentTop();
    return QRectF(0, top, Screen::width(), Screen::height() - top);
}

LoadingCover *ListPage::cover(const QRectF &frame)
{
    // The frame counts only on the first call; later calls return the same cover. When the cover
    // gives up, the load-failed text shows.
    if (!m_cover) {
        m_cover = new LoadingCover(frame);
        m_cover->gaveUp = [this] { showLoadFailed(); };
    }
    return m_cover;
}

void ListPage::showCover(QWidget *host, const QRectF &frame)
{
    LoadingCover *shown = cover(frame);
    // Every registered control is applied again on each show, also to a cover made after it was
    // registered.
    for (const QPointer<QWidget> &control : std::as_const(m_coverWayOut))
        shown->letThrough(control);
    shown->showOn(host, frame);
}

LoadingCover *ListPage::coverWholePage()
{
    const QRectF whole(0, 0, Screen::width(), Screen::height());
    LoadingCover *shown = cover(whole);
    // cover has already made it at the whole page's size, so showCover reuses the same cover.
    showCover(this, whole);
    return shown;
}

void ListPage::letThroughCover(QWidget *control)
{
    if (!control)
        return;
    // Kept without duplicates so that a cover made later can let the control through too.
    if (!m_coverWayOut.contains(control))
        m_coverWayOut.append(control);
    if (m_cover)
        m_cover->letThrough(control);
}

void ListPage::takeDownCover()
{
    if (m_cover)
        m_cover->takeDown();
    // Hiding the failed text here lets a later successful load clear it.
    if (m_loadFailed)
        m_loadFailed->hide();
}

Label *ListPage::loadFailedLabel() const
{
    return m_loadFailed;
}

void ListPage::showLoadFailed()
{
    takeDownCover();
    // Pulls still running end together with the failure.
    endRefreshing();
    if (!m_loadFailed) {
        const QRectF content = contentFrame();
        // The label is 60 high with 20 on each side, centred on the content's middle: content from
        // 64 to 667 puts that middle at 365.5 and the label's top at 335.5.
        m_loadFailed = new Label(QRectF(20, content.center().y() - 30, content.width() - 40, 60), this);
        m_loadFailed->setObjectName(QStringLiteral("labelOfLoadFailed"));
        m_loadFailed->setAlignment(Qt::AlignCenter);
        m_loadFailed->setNumberOfLines(0);
        m_loadFailed->setTextColor(Format::GetColorWithHex(0x999999));
        m_loadFailed->setFont(Fonts::system(15));
        // Touches pass through to the list below, so the user can still pull to try again.
        m_loadFailed->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_loadFailed->setText(LoadFailedText);
    }
    m_loadFailed->show();
    m_loadFailed->raise();
}

TableView *ListPage::addList(QWidget *parent, const QRectF &frame, TableSource *source, Pull pull)
{
    auto *table = new TableView(frame, parent);
    keepBelowCover(table);
    if (source)
        source->attach(table);
    // Any pull adds the header; only DownAndUp adds the footer as well.
    if (pull != Pull::None)
        table->addHeaderWithCallback([this] { headerRereshing(); });
    if (pull == Pull::DownAndUp)
        table->addFooterWithCallback([this] { footerRereshing(); });
    m_lists.append(table);
    return table;
}

TableView *ListPage::addRowList(QWidget *parent, const QRectF &frame, TableSource *source, Pull pull,
                                const char *name, const char *identifier, RowFactory make, const QColor &background)
{
    TableView *table = addList(parent, frame, source, pull);
    table->setObjectName(QLatin1String(name));
    table->setSeparatorStyle(TableView::SeparatorStyle::None);
    if (background.isValid())
        table->setBackgroundColor(background);
    table->registerCellClass(QLatin1String(identifier), std::move(make));
    table->show();
    return table;
}

void ListPage::keepBelowCover(QWidget *made)
{
    // A list made while the page waits, or once it said that its content could not be loaded
    // (a first load that failed still gets its list, to pull again), would otherwise lie over
    // the cover or the text and hide them.
    QWidget *parent = made ? made->parentWidget() : nullptr;
    if (!parent)
        return;
    QWidget *lowest = nullptr;
    // children() is in stacking order with the last one on top, so a lower index means a lower
    // widget.
    const QObjectList &stack = parent->children();
    for (QWidget *above : {static_cast<QWidget *>(m_cover.data()), static_cast<QWidget *>(m_loadFailed.data())}) {
        if (!above || above->isHidden() || above->parentWidget() != parent)
            continue;
        // Of the two that are showing in the same parent, the lower one wins, so the list ends up
        // under both.
        if (!lowest || stack.indexOf(above) < stack.indexOf(lowest))
            lowest = above;
    }
    if (lowest)
        made->stackUnder(lowest);
}

QList<TableView *> ListPage::lists() const
{
    QList<TableView *> shown;
    // Tables already deleted are left out.
    for (const QPointer<TableView> &table : m_lists)
        if (table)
            shown.append(table);
    return shown;
}

void ListPage::endRefreshing()
{
    for (TableView *table : lists()) {
        table->headerEndRefreshing();
        table->footerEndRefreshing();
    }
}

void ListPage::endPullLater(TableView *table, PullEnd end, double seconds, bool reload)
{
    // Runs later on the main queue with the page as context, and is skipped if the table has gone
    // by then.
    MainQueue::postAfter(
        seconds,
        [list = QPointer<TableView>(table), end, reload] {
            if (!list)
                return;
            if (reload)
                list->reloadData();
            if (end == PullEnd::Header)
                list->headerEndRefreshing();
            else
                list->footerEndRefreshing();
        },
        this);
}

void ListPage::finishLoading(TableView *reload)
{
    takeDownCover();
    endRefreshing();
    if (reload)
        reload->reloadData();
}

void ListPage::finishLoading(TableView *reload, Label *emptyText, bool empty)
{
    takeDownCover();
    if (emptyText) {
        emptyText->setVisible(empty);
        // Raised so the empty text shows over the list.
        if (empty)
            emptyText->raise();
    }
    finishLoading(reload);
}

void ListPage::showList(const QPointer<TableView> &list, const std::function<void()> &make)
{
    takeDownCover();
    // make runs only while list is null; if it sets the pointer that list refers to, the new list
    // is reloaded at once.
    if (!list)
        make();
    if (list)
        list->reloadData();
}

Label *ListPage::makeEmptyLabel(const QString &text)
{
    // Full width and 300 from the top, hidden until finishLoading shows it for an empty list.
    auto *label = new Label(QRectF(0, 300, Screen::width(), 50), this);
    label->setObjectName(QStringLiteral("labelEmpty"));
    label->setFont(Fonts::named(QStringLiteral("ArialMT"), 19));
    label->setTextColor(Format::GetColorWithHex(0x666666));
    label->setAlignment(Qt::AlignCenter);
    label->setText(text);
    label->hide();
    return label;
}

void ListPage::RequestFailed(const BaseData *)
{
    // With the cover still up the page has nothing to show but the failure.
    if (m_cover && m_cover->isShown()) {
        showLoadFailed();
        return;
    }
    // A failed pull keeps what the page shows, a load-failed text included.
    if (m_cover)
        m_cover->takeDown();
    endRefreshing();
}
