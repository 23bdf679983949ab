#include "ForumTopicListGen.h"

#include "AppDelegate.h"
#include "Button.h"
#include "CustomNavigationController.h"
#include "Fonts.h"
#include "Format.h"
#include "ForumTopicCreateGen.h"
#include "Geometry.h"
#include "Label.h"
#include "NavigationController.h"
#include "NotificationCenter.h"
#include "Screen.h"
#include "TableView.h"
#include "View.h"

ForumTopicListGen::ForumTopicListGen(QWidget *parent)
    : ListPage(parent)
    , m_rows(
          this, [this]() -> const QList<ForumTopicPtr> & { return m_topics.rows(); }, [this] { return site; })
{
    setObjectName(QStringLiteral("ForumTopicListGen"));
}

void ForumTopicListGen::viewDidLoad()
{
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("ReloadForumTopicListGen"),
                                                    [this](const QVariantMap &) { receivedNotify(); });
    const TitleBar &bar = buildTitleBar(QString(), customNavigationController);
    if (bar.bar)
        bar.bar->setBackgroundColor(Format::GetColorWithHex(0xE03E3C));
    m_topics.clear();
    currentForum = AppDelegate::shared() ? AppDelegate::shared()->currentSelectedForumOfForumList : nullptr;
    if (!currentForum)
        return;
    if (bar.title)
        bar.title->setText(currentForum->ForumName);
    loadData();
    initButton();
}

void ForumTopicListGen::initButton()
{
    if (btnForumTopicCreate)
        return;
    btnForumTopicCreate = new Button(this);
    btnForumTopicCreate->setObjectName(QStringLiteral("btnForumTopicCreate"));
    setFrame(btnForumTopicCreate, QRectF(0, Screen::height() - 40, Screen::width(), 40));
    btnForumTopicCreate->setFont(Fonts::named(QStringLiteral("HelveticaNeue-Bold"), 19));
    btnForumTopicCreate->setTitle(QStringLiteral("发新主题"));
    btnForumTopicCreate->setTitleColor(Format::GetColorWithHex(0x333333));
    btnForumTopicCreate->setAdjustsImageWhenHighlighted(false);
    btnForumTopicCreate->addAction(Button::Event::TouchUpInside, [this](Button *) { btnClickOfForumTopicCreate(); });
    btnForumTopicCreate->show();
}

void ForumTopicListGen::btnClickOfForumTopicCreate()
{
    NavigationController *stack = navigationController();
    if (!stack)
        return;
    auto *create = new ForumTopicCreateGen;
    stack->pushHidingBar(create, true);
}

void ForumTopicListGen::loadData()
{
    site = Site::fromConfig();
    renewLoader(forumTopicData, static_cast<ForumTopicDataDelegate *>(this));
    // Asked before the call: an answer from the cache arrives inside it.
    m_topics.asking(site.get(), forumTopicData.get());
    forumTopicData->GetListOfForum(site, currentForum, pageIndex(), pageSize(), true);
}

void ForumTopicListGen::ReturnForumTopicCollectionsOfForum(const ForumTopicCollectionsPtr &list,
                                                           const SitePtr &asked, const ForumPtr &)
{
    if (!tableViewOfForumTopic)
        initTableView();
    // Something to show at last: a load-failed text goes.
    takeDownCover();
    forumTopicCollections = list;
    // A page asked again takes its own place rather than repeat; one that overtook the page
    // before it waits for it, and one of the round before a pull-down goes.
    m_topics.receive(asked.get(), list ? list->ArrayList : QList<ForumTopicPtr>());
    tableViewOfForumTopic->reloadData();
}

void ForumTopicListGen::initTableView()
{
    if (tableViewOfForumTopic)
        return;
    const double top = Screen::contentTop();
    tableViewOfForumTopic = addRowList(this, QRectF(0, top, Screen::width(), Screen::height() - top - 40), &m_rows,
                                       Pull::DownAndUp, "tableViewOfForumTopic", ForumTopicRows::CellIdentifier,
                                       &ForumTopicRows::makeRow, Format::GetColorWithHex(0xEFEFEF));
}

void ForumTopicListGen::headerRereshing()
{
    // A new round: what the earlier requests bring no longer counts.
    m_topics.restart();
    if (forumTopicData)
        forumTopicData->RemoveCacheDir();
    loadData();
    endPullLater(tableViewOfForumTopic, PullEnd::Header, RefreshSeconds);
}

void ForumTopicListGen::footerRereshing()
{
    m_topics.advance();
    loadData();
    endPullLater(tableViewOfForumTopic, PullEnd::Footer, RefreshSeconds);
}

void ForumTopicListGen::receivedNotify()
{
    if (!currentForum)
        return; // a page without a board asks for nothing
    loadData();
}

void ForumTopicListGen::RequestFailed(const BaseData *loader)
{
    // The next pull-up asks for the failed page again; a page that waited behind it shows now.
    dropRequest(m_topics, loader, tableViewOfForumTopic);
    if (!loader || loader != forumTopicData.get())
        return; // an older request; the newest one still answers or fails
    ListPage::RequestFailed(loader);
    if (!tableViewOfForumTopic) {
        // Nothing shown yet: the page says so above its empty list.
        showLoadFailed();
        initTableView();
    }
}
