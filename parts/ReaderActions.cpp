/*
 * Carries out a reading page's reader actions: writing a comment, opening the comment list and
 * keeping a favourite. Each falls back to the login page when nobody is logged in. The site, the
 * navigation and the shown id are read through pointers and a callback only when an action runs,
 * so values the page sets later are seen. Submit sends the composer's text through Comments.send,
 * and commentAnswered shows the result and closes the composer.
 */
#include "ReaderActions.h"

#include "AlertMessage.h"
#include "AppDelegate.h"
#include "ListPage.h"
#include "Log.h"
#include "PageBottomBar.h"
#include "UserCentreLogin.h"
#include "UserData.h"
#include "UserFavoriteData.h"

ReaderActions::ReaderActions(ListPage *page, Kind kind, Comments comments, const SitePtr *site, ShownId shown,
                             const QPointer<CustomNavigationController> *navigation)
    : m_page(page),
      m_kind(std::move(kind)),
      m_comments(std::move(comments)),
      m_site(site),
      m_shown(std::move(shown)),
      m_navigation(navigation)
{
}

View *ReaderActions::readerBottomBar(std::function<void(Button *)> share)
{
    // The lambdas follow the order of PageBottomBar::Actions (back, write, list, share,
    // favourite); only share comes from the caller.
    return PageBottomBar::make(m_page, {[this](Button *sender) { m_page->btnClickOfbuttonOfBack(sender); },
                                        [this](Button *sender) { btnClickOfbtnOfCommentCreate(sender); },
                                        [this](Button *sender) { btnClickOfbtnOfComment(sender); },
                                        std::move(share),
                                        [this](Button *sender) { btnClickOfbtnOfFav(sender); }});
}

void ReaderActions::openLogin(qint32 reference) const
{
    // A page shown outside the navigation stack (a preview) has nowhere to push it.
    if (!m_page->navigationController()) {
        Log::write(QStringLiteral("No login page: the page is not on the navigation stack"));
        return;
    }
    UserCentreLogin::openUserLoginGen(m_page, reference);
}

void ReaderActions::btnClickOfbtnOfCommentCreate(Button *)
{
    if (!UserData().getUserInfo()) {
        openLogin(m_kind.loginFromWrite);
        return;
    }
    m_composer.openNew(m_page, [this](Button *sender) { btnCommentCreateSubmit(sender); },
                       [this](Button *sender) { btnCommentCreateCancel(sender); });
}

void ReaderActions::btnCommentCreateSubmit(Button *)
{
    // With no record yet there is nothing to comment on, so the press is ignored without an alert.
    const std::optional<quint64> shown = m_shown();
    if (!shown)
        return;
    // The login is checked again at sending; if it has ended while the composer was open, the
    // login page opens instead.
    const UserInfoPtr user = UserData().getUserInfo();
    if (!user) {
        openLogin(m_kind.loginFromSubmit);
        return;
    }
    m_comments.send(*m_site, user, *shown, m_kind.commentTableType, m_composer.text());
}

void ReaderActions::btnCommentCreateCancel(Button *)
{
    m_composer.close();
}

void ReaderActions::commentAnswered(int resultCode)
{
    AlertMessage::Show(QStringLiteral("发表评论"),
                       resultCode >= 1 ? QStringLiteral("评论成功") : QStringLiteral("评论失败，请等待技术人员处理！"),
                       QStringLiteral("关闭"));
    m_composer.close();
}

void ReaderActions::btnClickOfbtnOfComment(Button *)
{
    const std::optional<quint64> shown = m_shown();
    CustomNavigationController *navigation = m_navigation->data();
    if (!shown || !navigation)
        return;
    if (AppDelegate *app = AppDelegate::shared()) {
        // The comment table's id and type are left on the app delegate before the list page is
        // made. Without a delegate, the list page is still pushed.
        app->currentCommentTableId = *shown;
        app->currentCommentTableType = m_kind.commentTableType;
    }
    navigation->pushHidingBar(m_comments.listPage(), false);
}

void ReaderActions::btnClickOfbtnOfFav(Button *)
{
    const UserInfoPtr user = UserData().getUserInfo();
    if (!user) {
        openLogin(m_kind.loginFromFavourite);
        return;
    }
    const std::optional<quint64> shown = m_shown();
    if (!shown)
        return;
    auto favourites = std::make_shared<UserFavoriteData>();
    favourites->delegate.reset(static_cast<UserFavoriteDataDelegate *>(this));
    favourites->CreateOfAll(*m_site, user, m_kind.favouriteTableType, *shown, QString());
}

QString ReaderActions::favouriteResultText(int resultCode, const QString &alreadyFavourite)
{
    if (resultCode >= 1)
        return QStringLiteral("收藏成功");
    if (resultCode == -6)
        return QStringLiteral("收藏失败，参数错误，请联系技术人员处理");
    if (resultCode == -12)
        return alreadyFavourite;
    return QStringLiteral("收藏失败，请联系技术人员");
}

void ReaderActions::ReturnUserFavoriteCreateResult(int resultCode, const UserFavoritePtr &)
{
    AlertMessage::Show(QStringLiteral("收藏操作"), favouriteResultText(resultCode, m_kind.alreadyFavourite),
                       QStringLiteral("关闭"));
}
