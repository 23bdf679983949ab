#pragma once

#include "ForumTopic.h"
#include "ForumTopicCollections.h"
#include "ForumTopicRows.h"
#include "ListPage.h"
#include "PagedList.h"
#include "Site.h"
#include "UserInfo.h"

#include <QList>
#include <QPointer>
#include <QString>

class ActivityIndicatorView;
class BaseData;
class Button;
class CustomNavigationController;
class Label;
class LoadingCover;
class TableView;

// What the user's two forum lists share: the topics the user started and the topics the user
// replied to differ only in their title, page size, loader, reload notification and empty
// text. Without a user the page shows the login button and sends nothing; the login page's
// reload notification makes it read the user again and load page 1 under the loading cover.
// Each answer takes the place of the page its request asked for, so asking for a page again
// never shows its topics twice. Its controls carry their field names as object names.
class UserForumListPage : public ListPage
{
    Q_OBJECT
public:
    qint64 pageIndex = 1;
    qint64 pageSize = 20;
    UserInfoPtr userInfo;
    SitePtr site;
    ForumTopicCollectionsPtr forumTopicCollections;
    QList<ForumTopicPtr> arrayUserTopic;
    QPointer<TableView> tableViewOfUserTopic;
    QPointer<Label> labelEmpty;
    QPointer<Button> btnLogin;
    QPointer<LoadingCover> viewOfLoading;
    QPointer<ActivityIndicatorView> indicator; // never made
    QPointer<CustomNavigationController> customNavigationController;

    void viewDidLoad() override;
    void loadUserInfo();
    void btnLoginClick();
    void initLoading();
    void finishLoaded();
    void initTableView();
    // Asks the loader for page pageIndex of pageSize, the cache allowed; a cached answer
    // arrives before this returns.
    void loadData();
    void headerRereshing();
    void footerRereshing();
    void pullDown() override { headerRereshing(); }
    void pullUp() override { footerRereshing(); }
    void receivedNotify();
    void didReceiveMemoryWarning() override {}

    // A failed request of the current loader: the cover goes, the pulls end, and a pull-up
    // that failed is not counted, so the next one asks for that page again.
    void RequestFailed(const BaseData *loader) override;

protected:
    struct Texts
    {
        QString title;
        QString reloadNotification;
        QString emptyText;
    };
    UserForumListPage(const Texts &texts, qint64 listPageSize, QWidget *parent);

    // The subclass's loader: a new one sends each request.
    virtual void requestPage() = 0;
    virtual const BaseData *currentLoader() const = 0;
    // Empties the list's cache folder, when the page has a loader.
    virtual void removeListCache() = 0;

    // The answer to the request made with `asked` (the site the request was sent with).
    void receiveTopics(const ForumTopicCollectionsPtr &list, const SitePtr &asked);

private:
    Texts m_texts;
    qint64 m_listPageSize;
    PageRequests m_requestedPages;
    ForumTopicRows m_rows;
};
