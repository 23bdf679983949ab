#pragma once

#include "ForumPost.h"
#include "ForumPostCollections.h"
#include "ForumPostData.h"
#include "ForumPostDataDelegate.h"
#include "ForumTopic.h"
#include "ListPage.h"
#include "PagedList.h"
#include "Site.h"
#include "TableSource.h"
#include "TesseraAttributedLabelHeights.h"
#include "UserFavorite.h"
#include "UserFavoriteDataDelegate.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

class Button;
class CustomNavigationController;
class ForumPostListCell;
class TableView;
class TableViewCell;
class TesseraAttributedLabel;
class View;

// The posts of the forum topic the application holds as the one selected (the topic's own
// content is its first post), ten a page, with pull-down and pull-up. The topic is read once,
// when the page loads; without one the page shows its title bar and nothing else. The bottom bar
// goes back, opens the reply page, shares the topic to WeChat and keeps it among the user's
// favourites. "ReloadForumPostListGen" (a reply was published) asks the current page again.
// Its controls carry their field names as object names.
class ForumPostListGen : public ListPage, public ForumPostDataDelegate, public UserFavoriteDataDelegate
{
    Q_OBJECT
public:
    explicit ForumPostListGen(QWidget *parent = nullptr);
    ~ForumPostListGen() override;

    static constexpr const char *CellIdentifier = "Table_View_Cell";
    // The tag of the content label the page adds to every row's card.
    static constexpr qint64 ContentLabelTag = 10;
    // How the portal names a forum topic among favourites, and the login page's reference when
    // keeping one asks for a user.
    static constexpr quint64 FavoriteTableType = 4;
    static constexpr qint32 LoginReference = 8;

    ForumTopicPtr currentForumTopic;
    SitePtr site;
    ForumPostDataPtr forumPostData;
    ForumPostCollectionsPtr forumPostCollections;
    // "%lu" of a post's id to its content's measured height plus 40; kept for the page's life,
    // but for pictures that come later and change it.
    QHash<QString, double> cellHeights;
    QPointer<TableView> tableViewOfForumPost;
    QPointer<View> viewOfBot;
    QPointer<CustomNavigationController> customNavigationController;

    // The page last asked for (1 at start), the page size (10) and the posts shown, in the
    // portal's order. An answer takes the place of its own page's rows, so asking a page again
    // never shows its posts twice.
    qint64 pageIndex() const { return qint64(m_posts.pageIndex()); }
    qint64 pageSize() const { return qint64(m_posts.pageSize()); }
    const QList<ForumPostPtr> &arrayForumPost() const { return m_posts.rows(); }

    void viewDidLoad() override;
    void loadData();
    void initTableView();
    void setupRefresh();
    void headerRereshing() override;
    void footerRereshing() override;
    void receivedNotify();

    // The height of the post's content as measured once (plus 40), by its id.
    double cellHeight(const ForumPostPtr &forumPost);
    // Replaces the label's content with the post's HTML, its addresses made absolute.
    void updateLabel(TesseraAttributedLabel *label, const QString &text);
    // The post's HTML as the label is given it, with the site address given.
    static QString rewriteHtml(const QString &html, const QString &siteUrl);

    // The table's rows.
    int tableViewNumberOfRowsInSection(TableView *tableView, int section) const;
    double tableViewHeightForRowAtIndexPath(TableView *tableView, int row);
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *tableView, int row);
    // Places the card and the content label for the row's height, before the row shows.
    void tableViewWillDisplayCell(TableView *tableView, ForumPostListCell *cell, int row);
    static TesseraAttributedLabel *contentLabelOf(const TableViewCell *cell);

    void btnClickOfbtnOfForumPostCreate(Button *sender);
    void btnClickOfbtnOfShare(Button *sender);
    void btnClickOfbtnCancelShare(Button *sender);
    void btnClickOfbtnWx1(Button *sender);
    void btnClickOfbtnWx2(Button *sender);
    void btnClickOfbtnOfFav(Button *sender);

    // The topic's address on the portal, as it is shared.
    static QString shareAddress(const QString &siteUrl, quint64 forumTopicId);

    void ReturnForumPostCollectionsOfForumTopic(const ForumPostCollectionsPtr &forumPostCollections,
                                                const SitePtr &site, const ForumTopicPtr &forumTopic) override;
    // The pulls end, and the next pull-up asks for a page that failed again. Until the first
    // answer the page waits under its loading cover, and a failure then says that the posts
    // could not be loaded.
    void RequestFailed(const BaseData *loader) override;
    void ReturnUserFavoriteCreateResult(int resultCode, const UserFavoritePtr &userFavorite) override;

private:
    void fill(ForumPostListCell *cell, const ForumPost &forumPost);
    void shareToWeChat(int scene);
    void contentHeightsChanged(const QHash<QString, double> &heights);

    PagedList<ForumPostPtr> m_posts{10};
    TableSource m_rows;
    TesseraAttributedLabelHeights m_contentHeights{
        this, [this](const QHash<QString, double> &heights) { contentHeightsChanged(heights); }};
};
