/*
 * Builds the user-centre page inside a scroll view. It holds a header picture, a round avatar, a
 * name band or a login/register pair, and eight menu rows in three groups. viewDidLoad must run
 * first: it subscribes to ReloadUserInfo, reads the site and version, then calls initView and then
 * loadUserInfo. loadUserInfo depends on the views initView made. It switches between the logged-in
 * and logged-out header and places a single logout button. Clearing the cache and logging out both
 * ask first through tagged alerts. Their answers come back through alertViewClickedButtonAtIndex,
 * and logout rebuilds the whole content.
 */
#include "UserCenterGen.h"

#include "AlertMessage.h"
#include "AppConfig.h"
#include "BaseGen.h"
#include "Button.h"
#include "CustomNavigationController.h"
#include "FileCache.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "ImageDownloader.h"
#include "ImageView.h"
#include "Images.h"
#include "InnerWebView.h"
#include "Label.h"
#include "Log.h"
#include "NavigationController.h"
#include "NotificationCenter.h"
#include "ScrollView.h"
#include "Screen.h"
#include "UserCentreRoutes.h"
#include "UserCommentListGen.h"
#include "UserData.h"
#include "UserFavoriteListGen.h"
#include "View.h"

#include <QPalette>

namespace {
const QString kArialMT = QStringLiteral("ArialMT");
constexpr double kGroupGap = 20;

// One menu row: icon image name, title, object name (also the prefix for the row and icon names)
// and the member function run on a tap.
struct Row
{
    const char *icon;
    QString title;
    const char *name;
    void (UserCenterGen::*action)();
};
}

UserCenterGen::UserCenterGen(QWidget *parent)
    : ListPage(parent)
{
    setObjectName(QStringLiteral("UserCenterGen"));
}

// The row height also decides the icon's top offset and the button's height in addRow.
double UserCenterGen::rowHeight()
{
    return Screen::isWide() ? 40 : 34;
}

double UserCenterGen::firstRowTop()
{
    // Rows start 10 below the header picture, which is W/2 high; for W = 375 that is 197.5.
    return Screen::width() / 2 + 10;
}

double UserCenterGen::lastRowBottom()
{
    // This assumes the eight rows and three groups of initView, with gaps between groups only; for
    // W = 375 on a narrow screen it gives 197.5 + 272 + 40 = 509.5.
    return firstRowTop() + 8 * rowHeight() + 2 * kGroupGap;
}

QString UserCenterGen::aboutUsAddress()
{
    const QString maker = AppConfig::value(QStringLiteral("MakerSiteUrl"));
    if (maker.isEmpty())
        return QString();
    // An empty result means no about page; btnAboutUsClick logs and opens nothing.
    return maker + QLatin1String(AboutUsPath);
}

void UserCenterGen::viewDidLoad()
{
    // Each ReloadUserInfo notification reruns loadUserInfo, which reads the user again and
    // rebuilds the logout button.
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("ReloadUserInfo"),
                                                    [this](const QVariantMap &) { receivedNotify(); });
    userInfo = UserData().getUserInfo();

    const TitleBar &bar = buildTitleBar(QStringLiteral("我的"), customNavigationController);
    if (bar.bar)
        bar.bar->setBackgroundColor(Format::GetColorWithHex(0xFFFFFF));

    // Both are read before initView: the about row's title carries the version name, and the
    // invitation row's address uses the site.
    site = Site::fromConfig();
    currentVersionName = AppConfig::value(QStringLiteral("CurrentVersionName"));

    initView();
    loadUserInfo();
}

void UserCenterGen::initView()
{
    // Built again from the start after a logout: the previous content goes first.
    delete scrollView.data();

    // All geometry is in screen-width units: the header is W by W/2, and the avatar centre sits at
    // W/4 - 10.
    const double W = Screen::width();
    scrollView = new ScrollView(this);
    scrollView->setObjectName(QStringLiteral("scrollView"));
    setFrame(scrollView, contentFrame());
    scrollView->setAutoFillBackground(true);
    QPalette palette = scrollView->palette();
    palette.setColor(QPalette::Window, Format::GetColorWithHex(0xF1F1F1));
    scrollView->setPalette(palette);
    QWidget *content = scrollView->contentView();

    auto *background = new ImageView(content);
    background->setObjectName(QStringLiteral("imageViewOfUserBg"));
    setFrame(background, QRectF(0, 0, W, W / 2));
    background->setImage(Images::named(QStringLiteral("user_bg")));

    btnAvator = new Button(content);
    btnAvator->setObjectName(QStringLiteral("btnAvator"));
    setFrame(btnAvator, QRectF(W / 2 - 50, W / 4 - 60, 100, 100));
    // Half the 100-point side, so the clipped avatar is a circle.
    btnAvator->setCornerRadius(50);
    btnAvator->setClipsToBounds(true);
    btnAvator->setBorder(3, Qt::white);
    btnAvator->setBackgroundColor(Qt::white);
    btnAvator->setBackgroundImage(Images::named(QStringLiteral("user_av")));
    btnAvator->setAdjustsImageWhenHighlighted(false);
    btnAvator->setTag(-1);
    btnAvator->addAction(Button::Event::TouchUpInside, [this](Button *) { btnAvatorClick(); });

    // The logged-in and logged-out views share this band just under the avatar; loadUserInfo shows
    // one and hides the other.
    const QRectF band(0, frameOf(btnAvator).bottom() + 5, W, 40);
    viewOfUserLogined = new View(band, content);
    viewOfUserLogined->setObjectName(QStringLiteral("viewOfUserLogined"));
    labelUserName = new Label(QRectF(0, 0, W, 20), viewOfUserLogined);
    labelUserName->setObjectName(QStringLiteral("labelUserName"));
    labelUserName->setFont(Fonts::named(kArialMT, 15));
    labelUserName->setTextColor(Format::GetColorWithHex(0x999999));
    labelUserName->setAlignment(Qt::AlignCenter);

    viewOfUserUnLogin = new View(band, content);
    viewOfUserUnLogin->setObjectName(QStringLiteral("viewOfUserUnLogin"));
    const auto headerButton = [this](const QRectF &frame, const QString &title, const char *name) {
        auto *button = new Button(viewOfUserUnLogin);
        button->setObjectName(QLatin1String(name));
        setFrame(button, frame);
        button->setTitle(title);
        button->setTitleColor(Format::GetColorWithHex(0x000000));
        button->setFont(Fonts::named(kArialMT, 17));
        button->setAdjustsImageWhenHighlighted(false);
        button->setTag(-1);
        return button;
    };
    // The two frames overlap, so that the two centred titles stand side by side.
    btnLogin = headerButton(QRectF(W / 2 - 75, 5, 100, 20), QStringLiteral("登录  "), "btnLogin");
    btnLogin->addAction(Button::Event::TouchUpInside, [this](Button *) { btnLoginClick(); });
    btnRegister = headerButton(QRectF(W / 2 - 25, 5, 100, 20), QStringLiteral("|   注册"), "btnRegister");
    btnRegister->addAction(Button::Event::TouchUpInside, [this](Button *) { btnRegisterClick(); });

    // The order fixes the indexes taken from made below, and the counts must stay eight rows in
    // three groups for lastRowBottom.
    const QList<QList<Row>> groups = {
        {{"user_rec", QStringLiteral("参与推广领航人活动"), "btnRecCode", &UserCenterGen::btnRecCodeClick},
         {"user_fa", QStringLiteral("我的收藏"), "btnUserFavorite", &UserCenterGen::btnUserFavoriteClick},
         {"user_comment", QStringLiteral("我的评论"), "btnUserComment", &UserCenterGen::btnUserCommentClick}},
        {{"user_ac", QStringLiteral("我参加的活动"), "btnUserMyActivity", &UserCenterGen::btnUserMyActivityClick},
         {"user_topic", QStringLiteral("我发布的主题"), "btnUserMyForumTopic", &UserCenterGen::btnUserMyForumTopicClick},
         {"user_post", QStringLiteral("我参与的主题"), "btnUserMyForumPost", &UserCenterGen::btnUserMyForumPostClick}},
        {{"user_clear_cache", QStringLiteral("清空缓存"), "btnConfig", &UserCenterGen::btnConfigClick},
         {"user_about_us", QStringLiteral("关于我们 (v%1)").arg(currentVersionName), "btnAboutUs",
          &UserCenterGen::btnAboutUsClick}},
    };
    QList<Button *> made;
    // y grows by rowHeight per row and by kGroupGap after each group; for W = 375, narrow: 197.5,
    // 231.5, 265.5, then 319.5 for the second group.
    double y = firstRowTop();
    for (const QList<Row> &group : groups) {
        for (int i = 0; i < group.size(); ++i) {
            const Row &row = group.at(i);
            // Only the last row of each group gets a rule at its foot; every row has one at its
            // top.
            made.append(addRow(content, y, QLatin1String(row.icon), row.title, row.name, i == group.size() - 1,
                               row.action));
            y += rowHeight();
        }
        y += kGroupGap;
    }
    btnRecCode = made.at(0);
    btnUserFavorite = made.at(1);
    btnUserComment = made.at(2);
    btnUserMyActivity = made.at(3);
    btnUserMyForumTopic = made.at(4);
    btnUserMyForumPost = made.at(5);
    btnConfig = made.at(6);
    btnAboutUs = made.at(7);

    fitContent();
    scrollView->show();
}

Button *UserCenterGen::addRow(QWidget *content, double y, const QString &icon, const QString &title,
                              const char *name, bool lastOfGroup, void (UserCenterGen::*action)())
{
    const double W = Screen::width();
    const bool wide = Screen::isWide();
    auto *row = new View(QRectF(0, y, W, rowHeight()), content);
    row->setObjectName(QLatin1String(name) + QStringLiteral("Row"));
    row->setBackgroundColor(Qt::white);

    auto *line = new ImageView(row);
    setFrame(line, QRectF(0, 0, W, 0.5));
    line->setImage(Images::named(QStringLiteral("line2")));

    auto *picture = new ImageView(row);
    picture->setObjectName(QLatin1String(name) + QStringLiteral("Icon"));
    setFrame(picture, QRectF(10, wide ? 10 : 7, 20, 20));
    picture->setImage(Images::named(icon));

    auto *button = new Button(row);
    button->setObjectName(QLatin1String(name));
    // The button starts right of the 20-wide icon at x 10, and is 2 shorter than the row so that
    // the top and bottom rules stay visible.
    setFrame(button, QRectF(40, 1, W, wide ? 38 : 32));
    button->setTitle(title);
    button->setTitleAlignment(Qt::AlignLeft);
    button->setFont(Fonts::named(kArialMT, 15));
    button->setTitleColor(Format::GetColorWithHex(0x333333));
    button->setAdjustsImageWhenHighlighted(false);
    // The member pointer is called on this, so each row runs its own handler.
    button->addAction(Button::Event::TouchUpInside, [this, action](Button *) { (this->*action)(); });

    if (lastOfGroup) {
        auto *bottom = new ImageView(row);
        // The button ends at 33 on a narrow screen, so this rule covers 33.5 to 34, the row's
        // foot.
        setFrame(bottom, QRectF(0, frameOf(button).bottom() + 0.5, W, 0.5));
        bottom->setImage(Images::named(QStringLiteral("line2")));
    }
    return button;
}

void UserCenterGen::fitContent()
{
    if (!scrollView)
        return;
    // The content is never shorter than the visible frame, nor shorter than the rows.
    double bottom = qMax(frameOf(scrollView).height(), lastRowBottom());
    if (btnLogout && btnLogout->parentWidget() == scrollView->contentView())
        bottom = qMax(bottom, frameOf(btnLogout).bottom());
    else if (btnLogout)
        // Room below the last row to scroll it clear of the button held at the bottom edge.
        bottom = qMax(bottom, lastRowBottom() + frameOf(btnLogout).height());
    scrollView->setContentSize(QSizeF(Screen::width(), bottom));
}

// Returns before touching any view if initView has not built them yet.
void UserCenterGen::loadUserInfo()
{
    userInfo = UserData().getUserInfo();
    if (!scrollView)
        return;
    if (userInfo) {
        // The label shows the first non-empty of user name, mobile, email and nickname; if all are
        // empty it keeps its earlier text.
        for (const QString &name : {userInfo->UserName, userInfo->UserMobile, userInfo->UserEmail, userInfo->NickName}) {
            if (!name.isEmpty()) {
                labelUserName->setText(name);
                break;
            }
        }
        // One logout button, however often the user is read again.
        delete btnLogout.data();
        const double H = rowHeight();
        const QRectF visible = frameOf(scrollView);
        // On the bottom edge of the scroll view, in its content where that leaves every menu
        // row clear; where the rows reach lower (the narrow screen) it stays on that edge over
        // the content, whole and in view, and the rows scroll up clear of it.
        const bool clearOfRows = visible.height() - H >= lastRowBottom();
        btnLogout = new Button(clearOfRows ? scrollView->contentView() : static_cast<QWidget *>(this));
        btnLogout->setObjectName(QStringLiteral("btnLogout"));
        setFrame(btnLogout, clearOfRows ? QRectF(0, visible.height() - H, Screen::width(), H)
                                        : QRectF(0, visible.bottom() - H, Screen::width(), H));
        btnLogout->setBackgroundColor(Format::GetColorWithHex(0x999999));
        btnLogout->setTitle(QStringLiteral("退出登录"));
        btnLogout->setTitleColor(Format::GetColorWithHex(0xFFFFFF));
        btnLogout->setFont(Fonts::named(QStringLiteral("Arial"), 15));
        btnLogout->setAdjustsImageWhenHighlighted(false);
        btnLogout->setCornerRadius(0);
        btnLogout->setTag(-1);
        btnLogout->addAction(Button::Event::TouchUpInside, [this](Button *) { btnLogoutClick(); });
        btnLogout->show();
        // Raised so that a button parented to the page stays above the scroll view.
        btnLogout->raise();
        viewOfUserLogined->show();
        viewOfUserUnLogin->hide();
    } else {
        viewOfUserLogined->hide();
        viewOfUserUnLogin->show();
        delete btnLogout.data();
    }
    // Content size is set before the offset, so the offset below is already within range.
    fitContent();
    if (btnLogout && btnLogout->parentWidget() != scrollView->contentView()) {
        // The button held over the content would cover the last row's foot: from the first
        // view on, the content stands scrolled so far that the last row ends where it begins.
        const double clearing = lastRowBottom() - (frameOf(scrollView).height() - frameOf(btnLogout).height());
        if (scrollView->contentOffset().y() < clearing)
            scrollView->setContentOffset(QPointF(0, clearing));
    }
}

void UserCenterGen::receivedNotify()
{
    loadUserInfo();
}

void UserCenterGen::push(Page *page, bool animated)
{
    NavigationController *stack = navigationController();
    // With no stack to take the page, nothing would own it, so it is deleted here.
    if (!stack) {
        delete page;
        return;
    }
    stack->pushHidingBar(page, animated);
}

void UserCenterGen::btnLoginClick()
{
    UserCentreRoutes::openUserLoginGen(this, 4);
}

void UserCenterGen::btnRegisterClick()
{
    UserCentreRoutes::openUserRegisterGen(this);
}

void UserCenterGen::btnRecCodeClick()
{
    auto *web = new InnerWebView;
    web->webTitle = QStringLiteral("邀请码");
    web->refType = 1;
    // With no site, the address is only the path.
    web->webUrl = BaseGen::GenAppendStringOfUUIDForUrl((site ? site->SiteUrl : QString()) +
                                                       QStringLiteral("/h/yaoqingma.html"));
    push(web, true);
}

void UserCenterGen::btnUserFavoriteClick()
{
    push(new UserFavoriteListGen, false);
}

void UserCenterGen::btnUserCommentClick()
{
    push(new UserCommentListGen, false);
}

void UserCenterGen::btnUserMyActivityClick()
{
    UserCentreRoutes::openUserActivityListGen(this);
}

void UserCenterGen::btnUserMyForumTopicClick()
{
    UserCentreRoutes::openUserForumTopicListGen(this);
}

void UserCenterGen::btnUserMyForumPostClick()
{
    UserCentreRoutes::openUserForumPostListGen(this);
}

void UserCenterGen::btnAboutUsClick()
{
    const QString address = aboutUsAddress();
    if (address.isEmpty()) {
        Log::write(QStringLiteral("The about page needs MakerSiteUrl in the configuration"));
        return;
    }
    auto *web = new InnerWebView;
    web->refType = 1;
    web->webUrl = address;
    push(web, true);
}

void UserCenterGen::btnConfigClick()
{
    auto *alert = new AlertView(QStringLiteral("确认"), QStringLiteral("您确认要清除所有缓存吗？"), this,
                                QStringLiteral("取消"), {QStringLiteral("确认")});
    // The tag tells alertViewClickedButtonAtIndex which question was answered, since both alerts
    // report to this page.
    alert->setTag(ClearCacheAlertTag);
    alert->show();
}

void UserCenterGen::btnLogoutClick()
{
    auto *alert = new AlertView(QStringLiteral("确认"), QStringLiteral("您确认要退出吗？"), this,
                                QStringLiteral("取消"), {QStringLiteral("确认")});
    alert->setTag(LogoutAlertTag);
    alert->show();
}

void UserCenterGen::alertViewClickedButtonAtIndex(AlertView *alertView, int buttonIndex)
{
    // Only index 1 acts; a null alert or any other index changes nothing.
    if (!alertView || buttonIndex != 1)
        return;
    if (alertView->tag() == ClearCacheAlertTag)
        clearCache();
    else if (alertView->tag() == LogoutAlertTag)
        logout();
}

void UserCenterGen::clearCache()
{
    const FileCache::Removal removal = FileCache::RemoveAllEntries();
    // The image disk cache is emptied too, but the message below reflects only the FileCache
    // removal.
    ImageDownloader::shared().cleanDisk();
    const QString close = QStringLiteral("返回");
    // There are three outcomes: everything removed, nothing found, or some files left behind.
    if (removal.complete())
        AlertMessage::Show(QStringLiteral("操作成功"), QStringLiteral("所有缓存文件已经成功清除！"), close);
    else if (removal.found == 0)
        AlertMessage::Show(QStringLiteral("操作完成"), QStringLiteral("没有发现任何缓存文件！"), close);
    else
        // What could not go is said so, never reported as cleared.
        AlertMessage::Show(QStringLiteral("操作未完成"), QStringLiteral("有缓存文件未能清除，请稍后再试！"), close);
}

void UserCenterGen::logout()
{
    // The user data is cleared first, so that the loadUserInfo after the rebuild finds no user and
    // shows the login/register pair.
    UserData().Logout();
    // The content is built again from the start, showing the logged-out header.
    initView();
    loadUserInfo();
}
