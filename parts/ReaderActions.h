#pragma once

#include "CommentComposer.h"
#include "CustomNavigationController.h"
#include "Site.h"
#include "UserFavoriteDataDelegate.h"
#include "UserInfo.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Button;
class ListPage;
class Page;
class View;

// What a reader does on a page that shows one record (an article, an activity): write a comment
// about it, open its comment list, keep it as a favourite, and the alerts of the answers. Each
// writing opens a new composer, so a sent text is never offered again. Nobody logged in: the
// login page instead. The page inherits these as its bottom bar's actions and stays the
// favourites loader's delegate.
class ReaderActions : public UserFavoriteDataDelegate
{
public:
    // How the portal names the kind of record, and what the page says and opens for it.
    struct Kind
    {
        quint64 commentTableType = 0;
        quint64 favouriteTableType = 0;
        // The login page's reference: from the write button, from sending, from keeping.
        qint32 loginFromWrite = 0;
        qint32 loginFromSubmit = 0;
        qint32 loginFromFavourite = 0;
        // The alert's text for a record the user keeps already.
        QString alreadyFavourite;
    };
    // The comments live in a layer above: the page hands in how one is sent (answering the page)
    // and how its list page is made.
    struct Comments
    {
        std::function<void(const SitePtr &site, const UserInfoPtr &user, quint64 tableId, quint64 tableType,
                           const QString &content)>
            send;
        std::function<Page *()> listPage;
    };
    // The id of the record shown; none while it has not come.
    using ShownId = std::function<std::optional<quint64>()>;
    // The id field of the page's record, read when asked.
    template <class Record>
    static ShownId shownId(const std::shared_ptr<Record> *record, quint64 Record::*id)
    {
        return [record, id]() -> std::optional<quint64> {
            if (!*record)
                return std::nullopt;
            return (**record).*id;
        };
    }

    // The site and the navigation are the page's own, read when an action runs.
    ReaderActions(ListPage *page, Kind kind, Comments comments, const SitePtr *site, ShownId shown,
                  const QPointer<CustomNavigationController> *navigation);

    // The page's bottom bar: back, write, the comment list and favourite run the actions here,
    // share runs the page's own.
    View *readerBottomBar(std::function<void(Button *)> share);

    // Shows the composer over the page with its text focused.
    void btnClickOfbtnOfCommentCreate(Button *sender);
    // Sends the composer's text as a comment about the record.
    void btnCommentCreateSubmit(Button *sender);
    // Puts the composer away.
    void btnCommentCreateCancel(Button *sender);
    // The alert of a comment's answer; the composer goes away.
    void commentAnswered(int resultCode);
    // The record's comment list, pushed on the page's stack.
    void btnClickOfbtnOfComment(Button *sender);
    // Asks to keep the record among the user's favourites.
    void btnClickOfbtnOfFav(Button *sender);
    // The alert of a favourite's answer.
    void ReturnUserFavoriteCreateResult(int resultCode, const UserFavoritePtr &userFavorite) override;
    static QString favouriteResultText(int resultCode, const QString &alreadyFavourite);

protected:
    ~ReaderActions() override = default;

private:
    // The login page, pushed on the page's stack.
    void openLogin(qint32 reference) const;

    ListPage *m_page;
    Kind m_kind;
    Comments m_comments;
    const SitePtr *m_site;
    ShownId m_shown;
    const QPointer<CustomNavigationController> *m_navigation;
    CommentComposer m_composer;
};
