#include "UserForumListPage.h"

#include "BaseData.h"
#include "Label.h"
#include "LoadingCover.h"
#include "TableView.h"

UserForumListPage::UserForumListPage(const QString &title, const QString &reloadNotification,
                                     const QString &emptyText, qint64 listPageSize, QWidget *parent)
    : UserListPage(title, reloadNotification, parent)
    , m_emptyText(emptyText)
    , m_topics(quint64(listPageSize))
    , m_rows(
          this, [this]() -> const QList<ForumTopicPtr> & { return m_topics.rows(); }, [this] { return site; })
{
}

void UserForumListPage::clearList()
{
    m_topics.clear();
}

void UserForumListPage::startList()
{
    initTableView();
    loadData();
}

void UserForumListPage::initTableView()
{
    if (!tableViewOfUserTopic) {
        tableViewOfUserTopic = addRowList(this, contentFrame(), &m_rows, Pull::DownAndUp, "tableViewOfUserTopic",
                                          ForumTopicRows::CellIdentifier, &ForumTopicRows::makeRow);
    }
    if (!labelEmpty)
        labelEmpty = makeEmptyLabel(m_emptyText);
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
    finishLoading(tableViewOfUserTopic, labelEmpty, arrayUserTopic().isEmpty());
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
    dropRequest(m_topics, loader, tableViewOfUserTopic);
    if (!loader || loader != currentLoader())
        return; // an older request; the newest one still answers or fails
    ListPage::RequestFailed(loader);
}
