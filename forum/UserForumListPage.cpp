#include "UserForumListPage.h"

#include "BaseData.h"
#include "Button.h"
#include "CustomNavigationController.h"
#include "Fonts.h"
#include "Format.h"
#include "Label.h"
#include "LoadingCover.h"
#include "NotificationCenter.h"
#include "Screen.h"
#include "TableView.h"
#include "UserCentreLogin.h"

UserForumListPage::UserForumListPage(const Texts &texts, qint64 listPageSize, QWidget *parent)
    : ListPage(parent)
    , m_texts(texts)
    , m_topics(quint64(listPageSize))
    , m_rows(
          this, [this]() -> const QList<ForumTopicPtr> & { return m_topics.rows(); }, [this] { return site; })
{
}

void UserForumListPage::viewDidLoad()
{
    m_topics.clear();
    NotificationCenter::defaultCenter().addObserver(this, m_texts.reloadNotification,
                                                    [this](const QVariantMap &) { receivedNotify(); });
    customNavigationController = qobject_cast<CustomNavigationController *>(navigationController());
    buildTitleBar(m_texts.title);
    loadUserInfo();
}

void UserForumListPage::receivedNotify()
{
    loadUserInfo();
}

void UserForumListPage::loadUserInfo()
{
    userInfo = UserCentreLogin::showForUser(this, btnLogin, [this] { btnLoginClick(); });
    if (!userInfo)
        return;
    initLoading();
    initTableView();
    loadData();
}

void UserForumListPage::btnLoginClick()
{
    UserCentreLogin::openUserLoginGen(this, 4);
}

void UserForumListPage::initLoading()
{
    // Over the whole page, title bar and back button included.
    const QRectF whole(0, 0, Screen::width(), Screen::height());
    viewOfLoading = cover(whole);
    showCover(this, whole);
}

void UserForumListPage::initTableView()
{
    if (!tableViewOfUserTopic) {
        tableViewOfUserTopic = addList(this, contentFrame(), &m_rows, Pull::DownAndUp);
        tableViewOfUserTopic->setObjectName(QStringLiteral("tableViewOfUserTopic"));
        tableViewOfUserTopic->setSeparatorStyle(TableView::SeparatorStyle::None);
        ForumTopicRows::registerOn(tableViewOfUserTopic);
        tableViewOfUserTopic->show();
    }
    if (!labelEmpty) {
        labelEmpty = new Label(QRectF(0, 300, Screen::width(), 50), this);
        labelEmpty->setObjectName(QStringLiteral("labelEmpty"));
        labelEmpty->setFont(Fonts::named(QStringLiteral("ArialMT"), 19));
        labelEmpty->setTextColor(Format::GetColorWithHex(0x666666));
        labelEmpty->setAlignment(Qt::AlignCenter);
        labelEmpty->setText(m_texts.emptyText);
        labelEmpty->hide();
    }
    if (viewOfLoading && viewOfLoading->isShown())
        viewOfLoading->raise();
}

void UserForumListPage::loadData()
{
    site = Site::fromConfig();
    newLoader();
    // Asked before the call: an answer from the cache arrives inside it.
    m_topics.asking(site.get(), currentLoader());
    requestPage();
}

void UserForumListPage::receiveTopics(const ForumTopicCollectionsPtr &list, const SitePtr &asked)
{
    forumTopicCollections = list;
    m_topics.receive(asked.get(), list ? list->ArrayList : QList<ForumTopicPtr>());
    finishLoaded();
}

void UserForumListPage::finishLoaded()
{
    takeDownCover();
    if (labelEmpty) {
        labelEmpty->setVisible(arrayUserTopic().isEmpty());
        if (labelEmpty->isVisible())
            labelEmpty->raise();
    }
    finishLoading(tableViewOfUserTopic);
}

void UserForumListPage::headerRereshing()
{
    // A new round: what the earlier requests bring no longer counts.
    m_topics.restart();
    // The first load has no loader yet and may show a stored first page; a pull asks afresh.
    removeListCache();
    loadData();
}

void UserForumListPage::footerRereshing()
{
    m_topics.advance();
    loadData();
}

void UserForumListPage::RequestFailed(const BaseData *loader)
{
    // A page that waited behind the failed one shows now.
    if (m_topics.failed(loader) && tableViewOfUserTopic)
        tableViewOfUserTopic->reloadData();
    if (!loader || loader != currentLoader())
        return; // an older request; the newest one still answers or fails
    ListPage::RequestFailed(loader);
}
