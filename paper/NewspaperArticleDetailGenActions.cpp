// What the reader does on the article page: pictures and links, comments, favourite, sharing
// and the pay action.
#include "NewspaperArticleDetailGen.h"

#include "AlertMessage.h"
#include "AlertView.h"
#include "AppDelegate.h"
#include "BaseGen.h"
#include "Button.h"
#include "Comment.h"
#include "CommentData.h"
#include "CommentListGen.h"
#include "CustomNavigationController.h"
#include "DocumentNewsPageParts.h"
#include "Images.h"
#include "InnerWebView.h"
#include "Log.h"
#include "SharingKit.h"
#include "TextView.h"
#include "UserData.h"
#include "UserFavoriteData.h"
#include "UserLoginGen.h"
#include "UserOrderConfirmGen.h"
#include "View.h"

namespace {
// How the portal names a newspaper article: among comments, and among favourites.
const quint64 kCommentTableType = 8;
const quint64 kFavouriteTableType = 6;
// The login page's reference: from the write button, and from submitting or keeping.
const qint32 kLoginFromWrite = 6;
const qint32 kLoginFromSubmit = 7;
}

NavigationController *NewspaperArticleDetailGen::stack() const
{
    return customNavigationController ? customNavigationController.data() : navigationController();
}

void NewspaperArticleDetailGen::btnClickOfbuttonOfBack(Button *)
{
    if (NavigationController *nav = stack())
        nav->popViewControllerAnimated(true);
}

void NewspaperArticleDetailGen::openLogin(qint32 reference)
{
    NavigationController *nav = stack();
    if (!nav)
        return;
    auto *login = new UserLoginGen;
    login->setUserLoginReference(reference);
    nav->setNavigationBarHidden(true);
    nav->pushViewController(login, false);
}

// ---------------------------------------------------------------------------------------------
// Pictures and links

void NewspaperArticleDetailGen::btnClickOfPic(Button *sender)
{
    if (!sender || sender->tag() <= 0)
        return;
    const NewspaperArticlePicPtr picture = NewspaperArticlePicCollections::getNewspaperArticlePicByNewspaperArticlePicId(
        sender->tag(), newspaperArticlePicCollections);
    NavigationController *nav = stack();
    if (!picture || picture->UploadFileWatermarkPath1.isEmpty() || !nav)
        return;
    auto *page = new InnerWebView;
    page->webTitle = QString();
    page->webUrl = (site ? site->SiteUrl : QString()) + picture->UploadFileWatermarkPath1;
    nav->setNavigationBarHidden(true);
    nav->pushViewController(page, true);
}

void NewspaperArticleDetailGen::tesseraAttributedLabel(TesseraAttributedLabel *, const QVariant &clickedOnLink)
{
    NavigationController *nav = stack();
    if (!nav)
        return;
    auto *page = new InnerWebView;
    page->webTitle = QString();
    page->webUrl = clickedOnLink.toString();
    nav->setNavigationBarHidden(true);
    nav->pushViewController(page, true);
}

// ---------------------------------------------------------------------------------------------
// Comments

void NewspaperArticleDetailGen::btnClickOfbtnOfCommentCreate(Button *)
{
    if (!UserData().getUserInfo()) {
        openLogin(kLoginFromWrite);
        return;
    }
    // A new composer each time; the one before goes.
    m_composer.openNew(this, [this](Button *sender) { btnCommentCreateSubmit(sender); },
                       [this](Button *sender) { btnCommentCreateCancel(sender); });
}

void NewspaperArticleDetailGen::btnCommentCreateSubmit(Button *)
{
    if (!newspaperArticleOfThis)
        return;
    const UserInfoPtr user = UserData().getUserInfo();
    if (!user) {
        openLogin(kLoginFromSubmit);
        return;
    }
    auto comment = std::make_shared<Comment>();
    comment->TableId = newspaperArticleOfThis->NewspaperArticleId;
    comment->TableType = kCommentTableType;
    comment->Content = m_composer.text();
    auto comments = std::make_shared<CommentData>();
    comments->delegate.reset(static_cast<CommentDataDelegate *>(this));
    comments->Create(site, user, comment);
}

void NewspaperArticleDetailGen::btnCommentCreateCancel(Button *)
{
    m_composer.close();
}

void NewspaperArticleDetailGen::ReturnCommentCreateResult(int resultCode, const CommentPtr &)
{
    AlertMessage::Show(QStringLiteral("发表评论"),
                       resultCode >= 1 ? QStringLiteral("评论成功") : QStringLiteral("评论失败，请等待技术人员处理！"),
                       QStringLiteral("关闭"));
    btnCommentCreateCancel(nullptr);
}

void NewspaperArticleDetailGen::btnClickOfbtnOfComment(Button *)
{
    NavigationController *nav = stack();
    if (!newspaperArticleOfThis || !nav)
        return;
    if (AppDelegate *app = AppDelegate::shared()) {
        app->currentCommentTableId = newspaperArticleOfThis->NewspaperArticleId;
        app->currentCommentTableType = kCommentTableType;
    }
    nav->setNavigationBarHidden(true);
    nav->pushViewController(new CommentListGen, false);
}

// ---------------------------------------------------------------------------------------------
// Favourite

void NewspaperArticleDetailGen::btnClickOfbtnOfFav(Button *)
{
    const UserInfoPtr user = UserData().getUserInfo();
    if (!user) {
        openLogin(kLoginFromSubmit);
        return;
    }
    if (!newspaperArticleOfThis)
        return;
    auto favourites = std::make_shared<UserFavoriteData>();
    favourites->delegate.reset(static_cast<UserFavoriteDataDelegate *>(this));
    favourites->CreateOfAll(site, user, kFavouriteTableType, newspaperArticleOfThis->NewspaperArticleId, QString());
}

void NewspaperArticleDetailGen::ReturnUserFavoriteCreateResult(int resultCode, const UserFavoritePtr &)
{
    AlertMessage::Show(QStringLiteral("收藏操作"),
                       DocumentNewsPageActions::favouriteResultText(resultCode,
                                                                    QStringLiteral("收藏失败，您已经收藏过此内容了")),
                       QStringLiteral("关闭"));
}

// ---------------------------------------------------------------------------------------------
// Sharing

QString NewspaperArticleDetailGen::shareAddress(const QString &siteUrl, quint64 newspaperArticleId)
{
    return siteUrl + QStringLiteral("/newspaper_article-detail-%1.html").arg(newspaperArticleId);
}

void NewspaperArticleDetailGen::btnClickOfbtnOfShare(Button *)
{
    if (!newspaperArticleOfThis)
        return;
    SharingKit::Content content;
    content.text = newspaperArticleOfThis->NewspaperArticleTitle;
    content.images = {Images::named(QStringLiteral("logo120"))};
    content.url = shareAddress(site ? site->SiteUrl : QString(), newspaperArticleOfThis->NewspaperArticleId);
    content.title = newspaperArticleOfThis->NewspaperArticleTitle;
    SharingKit::showShareActionSheet({}, content, DocumentNewsPageParts::shareSheetState);
}

void NewspaperArticleDetailGen::showShareActionSheet(QWidget *)
{
    // The desktop's sheet stands over the window, anchored nowhere.
    if (!newspaperArticleOfThis)
        return;
    const QString siteUrl = site ? site->SiteUrl : QString();
    SharingKit::Content content;
    content.text = newspaperArticleOfThis->NewspaperArticleTitle;
    content.url = shareAddress(siteUrl, newspaperArticleOfThis->NewspaperArticleId);
    content.title = newspaperArticleOfThis->NewspaperArticleTitle;
    QString picture;
    QString cacheName;
    if (hasNewspaperPic && newspaperArticlePicCollections && !newspaperArticlePicCollections->ArrayList.isEmpty()) {
        const NewspaperArticlePicPtr &first = newspaperArticlePicCollections->ArrayList.first();
        if (first && !first->UploadFileCompressPath1.isEmpty()) {
            // Its own cache name: the shown picture of the same id is another file.
            picture = siteUrl + first->UploadFileCompressPath1;
            cacheName = sharePictureCacheName(first->NewspaperArticlePicId);
        }
    }
    QPointer<NewspaperArticleDetailGen> self(this);
    DocumentNewsPageParts::showShareSheet(this, content, picture, cacheName, [self](bool show) {
        if (self)
            self->showLoadingView(show);
    });
}

void NewspaperArticleDetailGen::btnClickOfbtnCancelShare(Button *)
{
    if (BaseGen *gen = CustomNavigationController::baseGenOf(this))
        if (gen->viewOfShareBack)
            gen->viewOfShareBack->hide();
}

// ---------------------------------------------------------------------------------------------
// Paying

void NewspaperArticleDetailGen::btnClickOfMustPay(Button *)
{
    // A year of reading, bought from this article; no opener hands the page an issue, so its
    // id is 0 then.
    NavigationController *stack = navigationController();
    if (!stack)
        return;
    auto *confirm = new UserOrderConfirmGen;
    confirm->UserOrderTableType = 1;
    confirm->NewspaperArticleId = newspaperArticleOfThis ? newspaperArticleOfThis->NewspaperArticleId : 0;
    confirm->NewspaperId = newspaper ? newspaper->NewspaperId : 0;
    stack->setNavigationBarHidden(true);
    stack->pushViewController(confirm, false);
}
