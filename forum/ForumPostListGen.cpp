/*
 * The reply list page. On load it takes the selected topic and asks the post loader for page 1
 * under a loading cover; the table and bottom bar are built when the first answer or failure
 * arrives. m_posts keeps the page asked for, the site object and loader that asked, and places
 * each answer's rows. Row heights come from measuring each post's rewritten HTML once and are
 * stored by post id. Pull-down empties the stored pages and restarts at page 1, pull-up moves on a
 * page, and the reload notification asks for the last page again.
 */
#include "ForumPostListGen.h"

#include "AlertMessage.h"
#include "AppDelegate.h"
#include "BaseGen.h"
#include "Button.h"
#include "CellParts.h"
#include "CustomNavigationController.h"
#include "Fonts.h"
#include "ForumPostCreateGen.h"
#include "ForumPostListCell.h"
#include "Format.h"
#include "Geometry.h"
#include "ImageObject.h"
#include "ImageView.h"
#include "Images.h"
#include "Label.h"
#include "Log.h"
#include "NavigationController.h"
#include "NotificationCenter.h"
#include "PageControls.h"
#include "ReaderActions.h"
#include "Screen.h"
#include "TableView.h"
#include "TesseraAttributedLabel.h"
#include "UserData.h"
#include "UserFavoriteData.h"
#include "UserCentreLogin.h"
#include "View.h"
#include "ViewTag.h"

#include <limits>

namespace {
// Posted by the reply page once a reply is accepted.
const QString kReloadNotification = QStringLiteral("ReloadForumPostListGen");

// Room above a post's content (avatar, name, time, title) and below it, over the content's
// stored height.
constexpr float kRowExtra = 145;
// Added to a content's measured height when it is stored.
constexpr double kContentExtra = 40;
// The width a post's content is measured at.
constexpr double kMeasureWidth = 270;
// The bottom bar's height; the table ends just above it.
constexpr double kBottomBarHeight = 50;
}

ForumPostListGen::ForumPostListGen(QWidget *parent)
    : ListPage(parent)
{
    setObjectName(QStringLiteral("ForumPostListGen"));
    m_rows.answerFrom(this, tableViewOfForumPost);
    // Selecting a row does nothing.
}

ForumPostListGen::~ForumPostListGen()
{
    // The observer's callback captures this, so it must be removed before the page is destroyed.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void ForumPostListGen::viewDidLoad()
{
    // Emptied at each load so no heights carry over from another topic.
    cellHeights.clear();
    NotificationCenter::defaultCenter().addObserver(this, kReloadNotification,
                                                    [this](const QVariantMap &) { receivedNotify(); });
    // No title text: everything the page tells of the topic comes from its posts.
    if (View *bar = buildTitleBar(QString(), customNavigationController).bar)
        bar->setBackgroundColor(Format::GetColorWithHex(0xE03E3C));
    // Rows of an earlier topic go before the new request is made.
    m_posts.clear();
    AppDelegate *app = AppDelegate::shared();
    currentForumTopic = app ? app->currentSelectedForumTopicOfForumPostList : nullptr;
    if (!currentForumTopic)
        return;
    // Below the title bar, whose back stays at hand, until the first answer.
    showCover();
    loadData();
}

void ForumPostListGen::loadData()
{
    if (!currentForumTopic)
        return;
    site = Site::fromConfig();
    renewLoader(forumPostData, static_cast<ForumPostDataDelegate *>(this));
    // Remembered first: a stored page answers before the call returns. The site is new at every
    // load, so it tells which page an answer belongs to; the loader, new too, tells it of a
    // failure.
    m_posts.asking(site.get(), forumPostData.get());
    // The cache is always allowed here; only pull-down empties the store first.
    forumPostData->GetListOfForumTopic(site, currentForumTopic, pageIndex(), pageSize(), true);
}

void ForumPostListGen::ReturnForumPostCollectionsOfForumTopic(const ForumPostCollectionsPtr &list,
                                                              const SitePtr &asked, const ForumTopicPtr &)
{
    // The first answer builds the table, so the cover stays until posts or a failure come.
    if (!tableViewOfForumPost)
        initTableView();
    forumPostCollections = list;
    // The site object the answer carries tells which request it answers; a missing list counts as
    // an empty page.
    m_posts.receive(asked.get(), list ? list->ArrayList : QList<ForumPostPtr>());
    takeDownCover();
    if (tableViewOfForumPost)
        tableViewOfForumPost->reloadData();
}

void ForumPostListGen::RequestFailed(const BaseData *loader)
{
    dropRequest(m_posts, loader, tableViewOfForumPost);
    ListPage::RequestFailed(loader);
    // A first load that failed still gets its list, below the text, to pull down again.
    if (!tableViewOfForumPost && loader && loader == forumPostData.get())
        initTableView();
}

void ForumPostListGen::initTableView()
{
    const double W = Screen::width();
    const double H = Screen::height();
    const double b = kBottomBarHeight;

    // The bar lies along the screen's bottom: with H 568 it spans y 518 to 568.
    viewOfBot = new View(QRectF(0, H - b, W, b), this);
    viewOfBot->setObjectName(QStringLiteral("viewOfBot"));
    viewOfBot->setBackgroundColor(Format::GetColorWithHex(0xF5F5F5));
    // Each entry gives a button's frame, picture, object name, whether it gets a white background,
    // and its handler, so the loop below makes all four alike. Back takes x 0 to 50, reply 50 to
    // 175, share and favourite sit 120 and 70 from the right edge.
    const struct
    {
        QRectF frame;
        const char *picture;
        const char *name;
        bool white;
        void (ForumPostListGen::*action)(Button *);
    } buttons[] = {
        {QRectF(0, 0, 50, b), "d5", "btnOfBotBack", false, &ForumPostListGen::btnClickOfbuttonOfBack},
        {QRectF(50, 0, 125, b), "d11", "btnOfForumPostCreate", false, &ForumPostListGen::btnClickOfbtnOfForumPostCreate},
        {QRectF(W - 120, 0, 50, b), "d6", "btnOfShare", true, &ForumPostListGen::btnClickOfbtnOfShare},
        {QRectF(W - 70, 0, 50, b), "d7", "btnOfFav", true, &ForumPostListGen::btnClickOfbtnOfFav},
    };
    for (const auto &made : buttons) {
        Button *button = PageControls::pictureButton(viewOfBot, made.frame, made.picture);
        button->setObjectName(QLatin1String(made.name));
        if (made.white)
            button->setBackgroundColor(Format::GetColorWithHex(0xFFFFFF));
        // The member pointer is captured by value, so each button calls its own handler on this
        // page.
        button->addAction(Button::Event::TouchUpInside,
                          [this, action = made.action](Button *sender) { (this->*action)(sender); });
    }
    viewOfBot->show();

    // The table runs from the content top down to the bar, H minus top minus 50 high.
    const double top = Screen::contentTop();
    tableViewOfForumPost = addRowList(
        this, QRectF(0, top, W, H - top - b), &m_rows, Pull::None, "tableViewOfForumPost", CellIdentifier,
        [](const QString &identifier) {
            // Every new row gets the rich-text content label on its card under ContentLabelTag, so
            // contentLabelOf finds it again after the row is reused.
            auto *cell = new ForumPostListCell(identifier);
            CellParts::richText(cell->viewOfBack, Fonts::named(QStringLiteral("STHeitiTC-Light"), 15), 0x333333,
                                ContentLabelTag);
            return cell;
        },
        Format::GetColorWithHex(0xEFEFEF));
    // Wired only now, since setupRefresh does nothing until the table exists.
    setupRefresh();
}

void ForumPostListGen::setupRefresh()
{
    if (!tableViewOfForumPost)
        return;
    tableViewOfForumPost->addHeaderWithCallback([this] { headerRereshing(); });
    tableViewOfForumPost->addFooterWithCallback([this] { footerRereshing(); });
}

void ForumPostListGen::headerRereshing()
{
    // Back to page 1, so the answer replaces the rows from the start.
    m_posts.restart();
    // Page 1 from the portal: the stored pages go.
    if (forumPostData)
        forumPostData->RemoveCacheDir();
    loadData();
    // The pull is ended after a 0.5 delay whether or not an answer has come by then.
    endPullLater(tableViewOfForumPost, PullEnd::Header, 0.5);
}

void ForumPostListGen::footerRereshing()
{
    // The next page is asked for; its answer takes the place of that page's rows.
    m_posts.advance();
    loadData();
    endPullLater(tableViewOfForumPost, PullEnd::Footer, 0.5);
}

void ForumPostListGen::receivedNotify()
{
    // The page last asked for, again: a reply was published and the stored pages are gone.
    loadData();
}

// MARK: rows

QString ForumPostListGen::rewriteHtml(const QString &html, const QString &siteUrl)
{
    QString text = html;
    // Relative upload paths become absolute: ../Upload/a.jpg becomes the site address followed by
    // /Upload/a.jpg.
    text.replace(QStringLiteral("../Upload"), siteUrl + QStringLiteral("/Upload"));
    // An address that was already absolute now holds the site twice, the site address followed by
    // the whole address again; the step below folds that back.
    text.replace(QStringLiteral("/Images/PostMood/"), siteUrl + QStringLiteral("/Images/PostMood/"));
    text.replace(QStringLiteral("<IMG "), QStringLiteral("<img "));
    // An empty address would be found between every two characters.
    if (!siteUrl.isEmpty())
        text.replace(siteUrl + siteUrl, siteUrl);
    text.replace(QStringLiteral("[ATTACHMENT]"), QString());
    text.replace(QStringLiteral("[/ATTACHMENT]"), QString());
    // Handled on its own because the replacements are case-sensitive and the first step matches
    // only ../Upload.
    text.replace(QStringLiteral("src=\"/upload"), QStringLiteral("src=\"") + siteUrl + QStringLiteral("/upload"));
    // Only this exact spelling of the break becomes a newline; other spellings stay as they are.
    text.replace(QStringLiteral("<br />"), QStringLiteral("\n"));
    // Runs last, after the ../Upload step, so only other relative sources lose their leading dots:
    // src="../x.gif" becomes src="/x.gif".
    text.replace(QStringLiteral("src=\".."), QStringLiteral("src=\""));
    return text;
}

void ForumPostListGen::updateLabel(TesseraAttributedLabel *label, const QString &text)
{
    if (!label)
        return;
    // Emptied first so a reused label keeps nothing of the previous post before the new HTML is
    // appended.
    label->setText(QString());
    label->appendHtml(rewriteHtml(text, site ? site->SiteUrl : QString()), Images::named(QStringLiteral("left1")));
}

double ForumPostListGen::cellHeight(const ForumPostPtr &forumPost)
{
    // A null post gives 0, so its row is just the 145 of fixed room.
    if (!forumPost)
        return 0;
    const QString key = QString::number(forumPost->ForumPostId);
    // Stored heights already include the 40, so they are never 0, and 0 means not yet measured.
    const double stored = cellHeights.value(key, 0);
    if (stored != 0)
        return stored;
    const QString content = forumPost->ForumPostContent;
    // Measured at a fixed 270 width whatever the screen, with the same rewriting the row uses; a
    // content measuring 120 is stored as 160.
    const double height =
        m_contentHeights.measure(key, kMeasureWidth, [this, &content](TesseraAttributedLabel *measure) {
            updateLabel(measure, content);
        }) + kContentExtra;
    cellHeights.insert(key, height);
    return height;
}

void ForumPostListGen::contentHeightsChanged(const QHash<QString, double> &heights)
{
    // Pictures that came late changed posts' heights: the rows take them.
    for (auto it = heights.constBegin(); it != heights.constEnd(); ++it)
        cellHeights.insert(it.key(), it.value() + kContentExtra);
    // One reload picks up every changed height at once.
    if (tableViewOfForumPost)
        tableViewOfForumPost->reloadData();
}

int ForumPostListGen::tableViewNumberOfRowsInSection(TableView *, int) const
{
    return int(arrayForumPost().size());
}

double ForumPostListGen::tableViewHeightForRowAtIndexPath(TableView *, int row)
{
    const QList<ForumPostPtr> &posts = arrayForumPost();
    // Example: a stored 160 gives a row of 305; a row index out of range gives just 145.
    const double content = row >= 0 && row < posts.size() ? cellHeight(posts.at(row)) : 0;
    return double(float(content) + kRowExtra);
}

TableViewCell *ForumPostListGen::tableViewCellForRowAtIndexPath(TableView *tableView, int row)
{
    // New rows come from the table's factory (initTableView), with the content label added.
    auto *cell = TableSource::dequeueFilled<ForumPostListCell>(
        tableView, CellIdentifier, arrayForumPost(), row, [this](auto *made, const auto &post) { fill(made, post); });
    // The card and content label are sized as soon as the row is filled, before it is handed to
    // the table.
    if (cell)
        tableViewWillDisplayCell(tableView, cell, row);
    return cell;
}

void ForumPostListGen::fill(ForumPostListCell *cell, const ForumPost &post)
{
    // The content label is found by its tag; a cell without one is skipped by updateLabel.
    updateLabel(contentLabelOf(cell), post.ForumPostContent);
    // A row back from the reuse queue still shows another writer: the avatar is always set anew.
    if (!post.AvatarUploadFilePath.isEmpty() && site)
        ImageObject::setImageForUIImageView(site->SiteUrl + post.AvatarUploadFilePath, cell->imageViewAvatar, QImage());
    else
        ImageObject::setImageForUIImageView(QString(), cell->imageViewAvatar, Images::named(QStringLiteral("user_av")));
    cell->labelForumPostTitle->setText(post.ForumPostTitle);
    cell->labelUserName->setText(post.UserName);
    // The time is shown through the shared date formatter, not as the raw QDateTime.
    cell->labelPostTime->setText(Format::GetTimeInfoWithDateString(post.PostTime));
}

void ForumPostListGen::tableViewWillDisplayCell(TableView *tableView, ForumPostListCell *cell, int row)
{
    // Example: with a row of 305 and a 320-wide table, the content label is 290 by 160 at (15,
    // 125) and the card 295 high at y 5, leaving 5 above and below.
    const double height = tableViewHeightForRowAtIndexPath(tableView, row);
    const double width = tableView ? frameOf(tableView).width() : Screen::width();
    if (TesseraAttributedLabel *content = contentLabelOf(cell))
        content->setFrame(QRectF(15, 125, width - 30, height - 145));
    setFrame(cell->viewOfBack, QRectF(0, 5, Screen::width(), height - 10));
}

TesseraAttributedLabel *ForumPostListGen::contentLabelOf(const TableViewCell *cell)
{
    // Any other kind of cell, or a null one, gives no label.
    const auto *row = qobject_cast<const ForumPostListCell *>(cell);
    return row ? CellParts::richTextOf(row->viewOfBack, ContentLabelTag) : nullptr;
}

// MARK: the bottom bar

void ForumPostListGen::btnClickOfbtnOfForumPostCreate(Button *)
{
    // Without a navigation stack the reply page cannot be shown, so the tap does nothing.
    NavigationController *stack = navigationController();
    if (!stack)
        return;
    // The reply page takes the topic from the application and asks for a login itself.
    stack->pushHidingBar(new ForumPostCreateGen, true);
}

void ForumPostListGen::btnClickOfbtnOfShare(Button *)
{
    BaseGen *gen = CustomNavigationController::baseGenOf(this);
    if (!gen)
        return;
    // The panel's buttons are looked up after GenShare and wired only where they exist.
    gen->GenShare(this, this);
    if (gen->btnCancelShare)
        gen->btnCancelShare->addAction(Button::Event::TouchUpInside,
                                       [this](Button *sender) { btnClickOfbtnCancelShare(sender); });
    if (gen->btnWx1)
        gen->btnWx1->addAction(Button::Event::TouchUpInside, [this](Button *sender) { btnClickOfbtnWx1(sender); });
    if (gen->btnWx2)
        gen->btnWx2->addAction(Button::Event::TouchUpInside, [this](Button *sender) { btnClickOfbtnWx2(sender); });
}

void ForumPostListGen::btnClickOfbtnCancelShare(Button *)
{
    BaseGen *gen = CustomNavigationController::baseGenOf(this);
    if (gen && gen->viewOfShareBack)
        gen->viewOfShareBack->hide();
}

void ForumPostListGen::btnClickOfbtnWx1(Button *)
{
    shareToWeChat(0);
}

void ForumPostListGen::btnClickOfbtnWx2(Button *)
{
    shareToWeChat(1);
}

QString ForumPostListGen::shareAddress(const QString &siteUrl, quint64 forumTopicId)
{
    // The site address is joined with the portal's topic list path; with topic 7 the address ends
    // in forum_topic_id=7.
    return siteUrl + QStringLiteral("/default.php?mod=forum_topic&a=list&forum_topic_id=") + QString::number(forumTopicId);
}

void ForumPostListGen::shareToWeChat(int scene)
{
    BaseGen *gen = CustomNavigationController::baseGenOf(this);
    if (!gen || !currentForumTopic)
        return;
    const QString siteUrl = site ? site->SiteUrl : QString();
    const ForumTopic &topic = *currentForumTopic;
    const QString title = topic.ForumTopicTitle;
    const QString address = shareAddress(siteUrl, topic.ForumTopicId);
    // Without a topic picture the link goes out at once with an empty image.
    if (topic.ContentUploadFilePath1.isEmpty()) {
        gen->WxShareSendLinkContent(scene, title, QString(), QImage(), address);
        return;
    }
    // Kept under the topic's name, so a later share of it reads the cache; sent once the picture
    // has come or could not be had, the page never waiting for it.
    ImageObject::getUIImageFromUrl(siteUrl + topic.ContentUploadFilePath1,
                                   QStringLiteral("forum_topic_id_%1").arg(topic.ForumTopicId), this,
                                   [this, scene, title, address](const QImage &picture) {
                                       // The page's BaseGen is looked up again when the picture
                                       // arrives, since it may be gone by then.
                                       if (BaseGen *sender = CustomNavigationController::baseGenOf(this))
                                           sender->WxShareSendLinkContent(scene, title, QString(), picture, address);
                                   });
}

void ForumPostListGen::btnClickOfbtnOfFav(Button *)
{
    // A new favourites loader for each tap, with this page as its delegate.
    auto favourites = std::make_shared<UserFavoriteData>();
    favourites->delegate.reset(static_cast<UserFavoriteDataDelegate *>(this));
    const UserInfoPtr user = UserData().getUserInfo();
    // Without a logged-in user the login page opens with reference 8 and no favourite is sent.
    if (!user) {
        UserCentreLogin::openUserLoginGen(this, LoginReference);
        return;
    }
    // Refused at once (no address, account, type or id): nothing is shown.
    favourites->CreateOfAll(site, user, FavoriteTableType, currentForumTopic ? currentForumTopic->ForumTopicId : 0,
                            QString());
}

void ForumPostListGen::ReturnUserFavoriteCreateResult(int resultCode, const UserFavoritePtr &)
{
    // The result code is written to the log before the alert shows.
    Log::write(QString::number(resultCode));
    // The alert's text comes from ReaderActions for the code, with this page's own failure message
    // passed in.
    AlertMessage::Show(QStringLiteral("收藏操作"),
                       ReaderActions::favouriteResultText(resultCode, QStringLiteral("收藏失败，您已经收藏过此内容了")),
                       QStringLiteral("关闭"));
}
