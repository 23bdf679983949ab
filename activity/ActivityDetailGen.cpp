#include "ActivityDetailGen.h"

#include "ActivityData.h"
#include "ActivityUserData.h"
#include "AlertMessage.h"
#include "AppConfig.h"
#include "BaseGen.h"
#include "Button.h"
#include "CustomNavigationController.h"
#include "Des.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "ImageObject.h"
#include "Images.h"
#include "InnerWebView.h"
#include "Label.h"
#include "MainQueue.h"
#include "PageBottomBar.h"
#include "PageControls.h"
#include "ReaderComments.h"
#include "Md5Unit.h"
#include "Screen.h"
#include "ScrollView.h"
#include "SharingKit.h"
#include "TesseraAttributedLabel.h"
#include "UserData.h"
#include "UserCentreLogin.h"
#include "View.h"

#include <QLocale>
#include <QUrl>

namespace {
// The login page's reference: from the favourite, the sign-up and the e-ticket; from comments.
const qint32 kLoginFromActivity = 8;
const qint32 kLoginFromComment = 6;

ReaderActions::Kind activityKind()
{
    // How the portal names an activity among comments and among favourites.
    return {3, 3, kLoginFromComment, kLoginFromComment, kLoginFromActivity,
            QStringLiteral("收藏失败，您已经收藏过此内容了")};
}

// Every character outside the unreserved set escaped, so that base64's "+", "/" and "=" keep
// their meaning inside a query value.
QString escapeValue(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

Button *actionButton(QWidget *parent, const QString &title, const char *name, const std::function<void(Button *)> &action)
{
    auto *button = new Button(parent);
    button->setObjectName(QLatin1String(name));
    setFrame(button, QRectF(0, Screen::height() - 41 - PageBottomBar::height(), Screen::width(), 40));
    button->setBackgroundColor(Format::GetColorWithHex(0xEFEFEF));
    button->setTitle(title);
    button->setFont(Fonts::named(QStringLiteral("ArialMT"), 19));
    button->setTitleColor(Format::GetColorWithHex(0x333333));
    button->setAdjustsImageWhenHighlighted(false);
    button->addAction(Button::Event::TouchUpInside, action);
    button->hide();
    return button;
}
}

ActivityDetailGen::ActivityDetailGen(QWidget *parent)
    : ReadingPage(activityKind(), ReaderComments::answering(this), shownId(&activity, &Activity::ActivityId), parent)
{
    setObjectName(QStringLiteral("ActivityDetailGen"));
}

ActivityDetailGen::~ActivityDetailGen() = default;

// ---------------------------------------------------------------------------------------------
// Loading

void ActivityDetailGen::viewDidLoad()
{
    ReadingPage::viewDidLoad();
    buildTitleBar(QStringLiteral("详情"));

    if (currentActivity) {
        activity = currentActivity;
        initView();
    } else if (currentActivityId != 0) {
        // Made for this one request; the request keeps it until its answer. A stored answer
        // arrives before this returns. An activity once stored is not asked for again.
        auto loader = std::make_shared<ActivityData>();
        loader->delegate.reset(static_cast<ActivityDataDelegate *>(this));
        if (loader->GetOne(site, qint64(currentActivityId), true) != 0)
            finishLoaded(); // refused at once: nothing will answer
    }
}

void ActivityDetailGen::RequestFailed(const BaseData *loader)
{
    if (!activity) {
        showLoadFailed();
        return;
    }
    ListPage::RequestFailed(loader);
}

void ActivityDetailGen::ReturnCommentCreateResult(int resultCode, const CommentPtr &)
{
    commentAnswered(resultCode);
}

void ActivityDetailGen::viewDidAppear(bool animated)
{
    ListPage::viewDidAppear(animated);
    finishLoaded();
}

void ActivityDetailGen::ReturnActivityOfGetOne(qint64, const ActivityPtr &answer)
{
    // Whatever the code: an empty record builds an empty page with the sign-up button.
    activity = answer ? answer : std::make_shared<Activity>();
    initView();
}

// ---------------------------------------------------------------------------------------------
// Building

QString ActivityDetailGen::prepareHtml(const QString &content, const QString &siteUrl)
{
    QString html = content;
    html.replace(QStringLiteral("src=\"/upload"), QStringLiteral("src=\"") + siteUrl + QStringLiteral("/upload"));
    html.replace(QStringLiteral("<br />"), QStringLiteral("\n"));
    html.replace(QStringLiteral("<p>"), QStringLiteral("\n\n"));
    html.remove(QStringLiteral("</p>"));
    return html;
}

QString ActivityDetailGen::keepLineBreaks(const QString &html)
{
    // The label reads HTML as the portal writes it, where "\n" is only layout of the source and is
    // dropped. The breaks made above are meant to be seen: they go to the label as paragraph
    // separators, which it keeps. Breaks ahead of the first text would only push it down.
    qsizetype first = 0;
    while (first < html.size() && html.at(first) == QLatin1Char('\n'))
        ++first;
    QString kept = html.mid(first);
    kept.replace(QLatin1Char('\n'), QChar(QChar::ParagraphSeparator));
    return kept;
}

void ActivityDetailGen::initView()
{
    // Built once, when the record is at hand.
    if (m_built || !activity)
        return;
    m_built = true;
    const double W = Screen::width();
    const double H = Screen::height();
    const double B = PageBottomBar::height();
    const bool wide = Screen::isWide();
    const QString siteUrl = site ? site->SiteUrl : QString();
    const Activity &shown = *activity;

    btnOfActivityUserCreate = actionButton(this, QStringLiteral("我要报名"), "btnOfActivityUserCreate",
                                           [this](Button *sender) { btnClickOfActivityUserCreate(sender); });
    btnOfActivityTicketCreate = actionButton(this, QStringLiteral("生成电子券"), "btnOfActivityTicketCreate",
                                             [this](Button *sender) { btnClickOfActivityTicketCreate(sender); });

    viewOfBot = readerBottomBarAtFoot([this](Button *sender) { btnClickOfbtnOfShare(sender); });
    const double T = Screen::contentTop();
    scrollView = makeArticleScroller(QRectF(0, T, W, H - T - B - 40), H + 90);
    QWidget *content = scrollView->contentView();

    // The title's height is fixed: a long title is cut at what fits.
    labelActivityTitle = PageControls::label(content, QRectF(10, 10, W - 20, 80), "FZTYSK--GBK1-0", 33, 0x666666);
    labelActivityTitle->setObjectName(QStringLiteral("labelActivityTitle"));
    // The label shows as many lines as the fixed height holds whole, the last ending in "…".
    labelActivityTitle->setNumberOfLines(0);
    labelActivityTitle->setLineBreakMode(Label::LineBreakMode::CharWrapping);
    labelShowDate = PageControls::label(content, QRectF(10, frameOf(labelActivityTitle).bottom() + 10, W - 20, 15),
                                        "FZZYSK--GBK1-0", 13, 0x8A8889);
    labelShowDate->setObjectName(QStringLiteral("labelShowDate"));

    if (!shown.DirectUrl.isEmpty()) {
        const UserInfoPtr user = UserData().getUserInfo();
        const QString address =
            directAddress(shown.DirectUrl, shown.ActivityId, user ? user->UserId : 0, AppConfig::desKey());
        // Pushed once this page is on the stack: a stored answer builds it while it is being pushed.
        QPointer<ActivityDetailGen> self(this);
        MainQueue::post([self, address] {
            if (self)
                self->openWeb(address, WebPlace::InsteadOfThisPage);
        }, this);
        return;
    }

    // What a WeChat share carries; it comes in the background.
    if (!shown.TitlePic1UploadFileMobilePath.isEmpty())
        ImageObject::getUIImageFromUrl(siteUrl + shown.TitlePic1UploadFileMobilePath,
                                       QStringLiteral("activity_title_pic1_%1").arg(shown.ActivityId), this,
                                       [this](const QImage &picture) { titlePic = picture; });

    const bool ticket = shown.EnableTicket != 0;
    btnOfActivityTicketCreate->setVisible(ticket);
    btnOfActivityUserCreate->setVisible(!ticket);

    labelActivityTitle->setText(shown.ActivityTitle);
    labelShowDate->setText(Format::GetTimeInfoWithDateString(shown.CreateDate));

    labelActivityContent = makeArticleLabel(content, "labelActivityContent", wide ? 22 : 19, 0x666666);
    labelActivityContent->appendHtml(keepLineBreaks(prepareHtml(shown.ActivityContent, siteUrl)),
                                     Images::named(QStringLiteral("left1")));
    layoutContent();
}

void ActivityDetailGen::layoutContent()
{
    if (labelActivityContent && scrollView)
        fitArticle(labelActivityContent, 20, frameOf(labelShowDate).bottom() + 10, scrollView);
}

void ActivityDetailGen::tesseraAttributedLabel(TesseraAttributedLabel *, const QVariant &)
{
}

void ActivityDetailGen::tesseraAttributedLabelFinishLoadHtml()
{
}

// ---------------------------------------------------------------------------------------------
// Addresses

ActivityDetailGen::EncipheredId ActivityDetailGen::encipherId(quint64 id, const QString &key)
{
    const QString text = QString::number(id);
    EncipheredId out;
    out.cipher = escapeValue(Des::encryptUseDES(text, key));
    out.md5 = escapeValue(Md5Unit::Md5HexDigest(text));
    return out;
}

QString ActivityDetailGen::directAddress(const QString &directUrl, quint64 activityId, quint64 userId, const QString &key)
{
    const EncipheredId activityValues = encipherId(activityId, key);
    const EncipheredId userValues = userId != 0 ? encipherId(userId, key) : EncipheredId{};
    QString address = directUrl;
    address += (directUrl.contains(QLatin1Char('?')) ? QStringLiteral("&activity_id=") : QStringLiteral("?activity_id="))
               + activityValues.cipher;
    address += QStringLiteral("&activity_id_md5=") + activityValues.md5;
    address += QStringLiteral("&user_id=") + userValues.cipher;
    address += QStringLiteral("&user_id_md5=") + userValues.md5;
    address += QStringLiteral("&des_type=0");
    return BaseGen::GenAppendStringOfUUIDForUrl(address);
}

QString ActivityDetailGen::ticketAddress(const QString &siteUrl, quint64 siteId, quint64 activityId, quint64 userId,
                                         const QString &key)
{
    // The values are escaped here too: unescaped base64 would reach the portal changed.
    const EncipheredId activityValues = encipherId(activityId, key);
    const EncipheredId userValues = encipherId(userId, key);
    const QString address = siteUrl + QStringLiteral("/default.php?mod=activity_ticket&a=create")
                            + QStringLiteral("&site_id=%1").arg(siteId)
                            + QStringLiteral("&activity_id=") + activityValues.cipher
                            + QStringLiteral("&activity_id_md5=") + activityValues.md5
                            + QStringLiteral("&user_id=") + userValues.cipher
                            + QStringLiteral("&user_id_md5=") + userValues.md5 + QStringLiteral("&des_type=0");
    return BaseGen::GenAppendStringOfUUIDForUrl(address);
}

QString ActivityDetailGen::shareAddress(const QString &siteUrl, quint64 activityId)
{
    return siteUrl + QStringLiteral("/default.php?mod=activity&a=detail&activity_id=%1.html").arg(activityId);
}

QString ActivityDetailGen::wxLinkAddress(const QString &siteUrl, const Activity &shown)
{
    return siteUrl + QStringLiteral("/h/%1/").arg(shown.ChannelId)
           + QLocale(QStringLiteral("zh_CN")).toString(shown.PublishDate, QStringLiteral("yyyyMMdd"))
           + QStringLiteral("/%1_m.html").arg(shown.ActivityId);
}

// ---------------------------------------------------------------------------------------------
// Navigation

void ActivityDetailGen::openWeb(const QString &address, WebPlace place)
{
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    auto *page = new InnerWebView;
    page->webUrl = address;
    if (place == WebPlace::OverThisPage) {
        nav->pushHidingBar(page, true);
        return;
    }
    nav->setNavigationBarHidden(true);
    // The activity's own web page stands in for this one, which has nothing of its own to
    // show: back from it returns to where the reader came from, not to an empty page.
    nav->replaceTopViewController(page, true);
}

// ---------------------------------------------------------------------------------------------
// Sign-up and e-ticket

QString ActivityDetailGen::signUpResultText(int resultCode)
{
    if (resultCode >= 1)
        return QStringLiteral("申请成功");
    if (resultCode == -9)
        return QStringLiteral("申请失败，您已经申请过此活动了");
    return QStringLiteral("申请失败，请注意活动是否结束，或等待技术人员处理");
}

void ActivityDetailGen::btnClickOfActivityUserCreate(Button *)
{
    const UserInfoPtr user = UserData().getUserInfo();
    if (!user) {
        UserCentreLogin::openUserLoginGen(this, kLoginFromActivity);
        return;
    }
    auto loader = std::make_shared<ActivityUserData>();
    loader->delegate.reset(static_cast<ActivityUserDataDelegate *>(this));
    loader->Create(site, user, activity);
}

void ActivityDetailGen::ReturnActivityUserCreateResult(int resultCode, const ActivityPtr &, const UserInfoPtr &)
{
    AlertMessage::Show(QStringLiteral("操作"), signUpResultText(resultCode), QStringLiteral("关闭"));
}

void ActivityDetailGen::btnClickOfActivityTicketCreate(Button *)
{
    const UserInfoPtr user = UserData().getUserInfo();
    if (!user) {
        UserCentreLogin::openUserLoginGen(this, kLoginFromActivity);
        return;
    }
    // Over this page: back from the e-ticket returns to the activity.
    openWeb(ticketAddress(site ? site->SiteUrl : QString(), site ? site->SiteId : 0, activity ? activity->ActivityId : 0,
                          user->UserId, AppConfig::desKey()),
            WebPlace::OverThisPage);
}

// ---------------------------------------------------------------------------------------------
// Sharing

void ActivityDetailGen::btnClickOfbtnOfShare(Button *)
{
    showShareActionSheet(this);
}

void ActivityDetailGen::showShareActionSheet(QWidget *)
{
    if (!activity)
        return;
    const QString siteUrl = site ? site->SiteUrl : QString();
    SharingKit::Content content;
    content.text = activity->ActivityTitle;
    content.url = shareAddress(siteUrl, activity->ActivityId);
    content.title = activity->ActivityIntro;
    // Its own cache entry: the page's title picture is the phone-size one.
    const QString picture =
        activity->TitlePic1UploadFilePath.isEmpty() ? QString() : siteUrl + activity->TitlePic1UploadFilePath;
    showRecordShareSheet(content, picture, QStringLiteral("activity_title_pic_1_%1").arg(activity->ActivityId));
}

void ActivityDetailGen::wxShare(int scene)
{
    BaseGen *gen = CustomNavigationController::baseGenOf(this);
    if (!gen || !activity)
        return;
    gen->WxShareSendLinkContent(scene, activity->ActivityTitle, activity->ActivityIntro, titlePic,
                                wxLinkAddress(site ? site->SiteUrl : QString(), *activity));
}

void ActivityDetailGen::btnClickOfbtnWx1(Button *)
{
    wxShare(0);
}

void ActivityDetailGen::btnClickOfbtnWx2(Button *)
{
    wxShare(1);
}

