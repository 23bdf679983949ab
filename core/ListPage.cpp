#include "ListPage.h"

#include "BaseGen.h"
#include "Button.h"
#include "Geometry.h"
#include "MainQueue.h"
#include "NavigationController.h"
#include "Screen.h"
#include "TableView.h"
#include "View.h"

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
    if (gen)
        m_titleBar = {gen->viewOfTitleBar, gen->btnOfBack,  gen->labelOfTitle,
                      gen->btnOfSetFontSize, gen->btnOfTopShare, gen->btnOfRefresh};
    return m_titleBar;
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
    if (!m_cover) {
        m_cover = new LoadingCover(frame);
        m_cover->gaveUp = [this] { endRefreshing(); };
    }
    return m_cover;
}

void ListPage::showCover(QWidget *host, const QRectF &frame)
{
    cover(frame)->showOn(host, frame);
}

void ListPage::takeDownCover()
{
    if (m_cover)
        m_cover->takeDown();
}

TableView *ListPage::addList(QWidget *parent, const QRectF &frame, TableSource *source, Pull pull)
{
    auto *table = new TableView(frame, parent);
    if (source)
        source->attach(table);
    if (pull != Pull::None)
        table->addHeaderWithCallback([this] { pullDown(); });
    if (pull == Pull::DownAndUp)
        table->addFooterWithCallback([this] { pullUp(); });
    m_lists.append(table);
    return table;
}

QList<TableView *> ListPage::lists() const
{
    QList<TableView *> shown;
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

void ListPage::RequestFailed(const BaseData *)
{
    takeDownCover();
    endRefreshing();
}
