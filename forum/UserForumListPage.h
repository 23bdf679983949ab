#pragma once

#include "ForumTopic.h"
#include "ForumTopicCollections.h"
#include "ForumTopicRows.h"
#include "PagedList.h"
#include "Site.h"
#include "UserInfo.h"
#include "UserListPage.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

class ActivityIndicatorView;
class BaseData;
class Label;
class TableView;

// What the user's two forum lists share: the topics the user started and the topics the user
// replied to differ only in their title, page size, loader, reload notification and empty
// text. With a user it loads page 1 under the loading cover.
// Each answer takes the place of the page its request asked for, so asking for a page again
// never shows its topics twice, a page that overtakes the one before it waits for it, and a
// page of the round before a pull-down never joins the new one. Its controls carry their field
// names as object names.
class UserForumListPage : public UserListPage
{
    Q_OBJECT
public:
    // The page last asked for (1 at load), the page size and the topics shown, in the portal's
    // order. Each answer takes its own page's place, whatever order answers come in.
    qint64 pageIndex() const { return qint64(m_topics.pageIndex()); }
    qint64 pageSize() const { return qint64(m_topics.pageSize()); }
    const QList<ForumTopicPtr> &arrayUserTopic() const { return m_topics.rows(); }
    SitePtr site;
    ForumTopicCollectionsPtr forumTopicCollections;
    QPointer<TableView> tableViewOfUserTopic;
    QPointer<Label> labelEmpty;
    QPointer<ActivityIndicatorView> indicator; // never made

    void finishLoaded();
    void initTableView();
    // Asks a new loader for page pageIndex of pageSize, the cache allowed; a cached answer
    // arrives before this returns.
    void loadData();
    void headerRereshing() override;
    void footerRereshing() override;
    void didReceiveMemoryWarning() override {}

    // A failed request: the next pull-up asks for that page again. One of the current loader
    // takes the cover down and ends the pulls.
    void RequestFailed(const BaseData *loader) override;

protected:
    UserForumListPage(const QString &title, const QString &reloadNotification, const QString &emptyText,
                      qint64 listPageSize, QWidget *parent);

    void clearList() override;
    void startList() override;

    // The subclass's loader: a new one, with the page as its delegate, for each request; then
    // the request for page pageIndex of pageSize, sent with it.
    virtual void newLoader() = 0;
    virtual void requestPage() = 0;
    virtual const BaseData *currentLoader() const = 0;
    // Empties the list's cache folder, when the page has a loader.
    virtual void removeListCache() = 0;

    // The answer to the request made with `asked` (the site the request was sent with).
    void receiveTopics(const ForumTopicCollectionsPtr &list, const SitePtr &asked);

private:
    QString m_emptyText;
    // A request goes by its site, new at every load, and by its loader, new too, in a failure.
    PagedList<ForumTopicPtr> m_topics;
    ForumTopicRows m_rows;
};

// One of the user's two forum lists over its loader: a new loader for each request, the user's
// page asked of it, and its answer taken as the topics of the page asked.
template <class Loader, class Delegate>
class UserForumListOf : public UserForumListPage, public Delegate
{
public:
    void ReturnForumTopicCollectionsOfUser(const ForumTopicCollectionsPtr &list, const SitePtr &asked,
                                           const UserInfoPtr &) override
    {
        receiveTopics(list, asked);
    }

protected:
    using UserForumListPage::UserForumListPage;

    void newLoader() override { renewLoader(loader, static_cast<Delegate *>(this)); }
    void requestPage() override { loader->GetListOfUser(site, userInfo, pageIndex(), pageSize(), true); }
    const BaseData *currentLoader() const override { return loader.get(); }
    void removeListCache() override
    {
        if (loader)
            loader->RemoveCacheDir();
    }

    std::shared_ptr<Loader> loader;
};
