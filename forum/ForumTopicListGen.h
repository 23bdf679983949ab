#pragma once

#include "Forum.h"
#include "ForumTopic.h"
#include "ForumTopicCollections.h"
#include "ForumTopicData.h"
#include "ForumTopicDataDelegate.h"
#include "ForumTopicRows.h"
#include "ListPage.h"
#include "PagedList.h"
#include "Site.h"

#include <QList>
#include <QPointer>

class Button;
class CustomNavigationController;
class TableView;

// The topics of the board the application holds as selected, twenty a page, under a red title
// bar with the board's name, and a "发新主题" button along the bottom that opens the new-topic
// page. Without a board the page shows its title bar and nothing else. "ReloadForumTopicListGen"
// (a topic published) asks for the page last asked for again, which takes that page's place.
// Its controls carry their field names as object names.
class ForumTopicListGen : public ListPage, public ForumTopicDataDelegate
{
    Q_OBJECT
public:
    explicit ForumTopicListGen(QWidget *parent = nullptr);

    // The page last asked for (1 at load), the page size (20) and the topics shown, in the
    // portal's order. Each answer takes its own page's place, whatever order answers come in.
    qint64 pageIndex() const { return qint64(m_topics.pageIndex()); }
    qint64 pageSize() const { return qint64(m_topics.pageSize()); }
    const QList<ForumTopicPtr> &arrayForumTopic() const { return m_topics.rows(); }
    QPointer<CustomNavigationController> customNavigationController;
    QPointer<TableView> tableViewOfForumTopic;
    SitePtr site;
    ForumTopicCollectionsPtr forumTopicCollections;
    ForumTopicDataPtr forumTopicData;
    ForumPtr currentForum;
    QPointer<Button> btnForumTopicCreate;

    void viewDidLoad() override;
    void initButton();
    void btnClickOfForumTopicCreate();
    void initTableView();
    void loadData();
    void headerRereshing() override;
    void footerRereshing() override;
    void receivedNotify();
    void didReceiveMemoryWarning() override {}

    void ReturnForumTopicCollectionsOfForum(const ForumTopicCollectionsPtr &forumTopicCollections,
                                            const SitePtr &site, const ForumPtr &forum) override;
    // The pulls end; a first load that failed says so and still gets its list, empty, so that it
    // can be pulled again, and a pull-up that failed is not counted.
    void RequestFailed(const BaseData *loader) override;

    static constexpr double RefreshSeconds = 0.5;

private:
    // A request goes by its site, new at every load, and by its loader, new too, in a failure.
    PagedList<ForumTopicPtr> m_topics{20};
    ForumTopicRows m_rows;
};
