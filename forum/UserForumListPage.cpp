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
    , m_listPageSize(listPageSize)
    , m_rows(
          this, [this]() -> const QList<ForumTopicPtr> & { return arrayUserTopic; }, [this] { return site; })
{
}

void UserForumListPage::viewDidLoad()
{
    pageIndex = 1;
    pageSize = m_listPageSize;
    NotificationCenter::defaultCenter().addObserver(this, m_texts.reloadNotification,
                                                    [this](const QVariantMap &) { receivedNotify(); });
    customNavigationController = qobject_cast<CustomNavigationController *>(navigationController());
    buildTitleBar(m_texts.title);
    arrayUserTopic.clear();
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
    // Asked before the call: an answer from the cache arrives inside it.
    m_requestedPages.asked(site.get(), quint64(pageIndex));
    requestPage();
}

void UserForumListPage::receiveTopics(const ForumTopicCollectionsPtr &list, const SitePtr &asked)
{
    const quint64 page = m_requestedPages.answered(asked.get(), quint64(pageIndex));
    forumTopicCollections = list;
    placePage(arrayUserTopic, page, quint64(pageSize), list ? list->ArrayList : QList<ForumTopicPtr>());
    finishLoaded();
}

void UserForumListPage::finishLoaded()
{
    takeDownCover();
    if (labelEmpty) {
        labelEmpty->setVisible(arrayUserTopic.isEmpty());
        if (labelEmpty->isVisible())
            labelEmpty->raise();
    }
    finishLoading(tableViewOfUserTopic);
}

void UserForumListPage::headerRereshing()
{
    pageIndex = 1;
    // The first load has no loader yet and may show a stored first page; a pull asks afresh.
    removeListCache();
    loadData();
}

void UserForumListPage::footerRereshing()
{
    ++pageIndex;
    loadData();
}

void UserForumListPage::RequestFailed(const BaseData *loader)
{
    if (!loader || loader != currentLoader())
        return; // an older request; the newest one still answers or fails
    ListPage::RequestFailed(loader);
    m_requestedPages.answered(site.get(), 0);
    if (pageIndex > 1)
        --pageIndex;
}
