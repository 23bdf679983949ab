#pragma once

#include "DocumentNews.h"
#include "SharingKit.h"
#include "Site.h"

#include <QPointer>
#include <QRectF>
#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>

class Button;
class CommentDataDelegate;
class CustomNavigationController;
class Label;
class Page;
class QSlider;
class QWidget;
class TextView;
class UserFavoriteDataDelegate;
class View;

// The pieces that the news page and its firm-press preview build alike: the bottom bar, the
// share strip, the reading-size panel, its fading, and the alerts of a share.
class DocumentNewsPageParts
{
public:
    using Action = std::function<void(Button *)>;

    // A picture button in both states, shown.
    static Button *pictureButton(QWidget *parent, const QRectF &frame, const char *picture);
    static Label *label(QWidget *parent, const QRectF &frame, const char *font, double size, qint64 colour);

    // The bar along the bottom of the page (b high): back, write a comment, the comment list,
    // share and favourite.
    struct BottomBarActions
    {
        Action back, write, list, share, favourite;
    };
    static View *bottomBar(QWidget *page, const BottomBarActions &actions);
    static double bottomBarHeight();

    // The strip of three share targets at (0, y, W, 0.35 x W) in `parent`.
    static View *shareStrip(QWidget *parent, double y, const Action &weibo, const Action &chat, const Action &moments);

    // The reading-size panel under the title bar, hidden until asked for: a slider between the
    // smallest and the largest size (counted in tenths of a point) and the step names under it,
    // each `labelWidth` wide at its x. The slider is returned through `slider`.
    static View *fontSizePanel(QWidget *page, double smallest, double largest, float value,
                               const QList<std::pair<QString, double>> &steps, double labelWidth,
                               QSlider **slider);
    // Shows the panel on top, fading in.
    static void showFontSizePanel(View *panel);
    // Moves the knob to where the size it stands at snaps to.
    static void snapSlider(QSlider *slider, const std::function<double(double)> &snap);
    // Fades the panel out and hides it.
    static void hideFontSizePanel(View *panel);
    // The reading size kept across starts when it lies between the smallest and the largest size,
    // else the screen's: 22 on a wide one, 19 on a narrow one.
    static float storedFontSize(double smallest, double largest);
    // The step whose stretch the value lies in: each step reaches up to the bound after it, the
    // last one up from the last bound (one bound fewer than steps). A value right on a bound stays.
    static double snapToStep(double value, std::initializer_list<double> steps, std::initializer_list<double> bounds);
    // Snaps the knob as snapSlider does and keeps the size it stands at across starts; returns it.
    static float keepFontSize(QSlider *slider, const std::function<double(double)> &snap);

    // Fades the view to the opacity over 0.7 s after 0.01 s; `done` runs at the end.
    static void fade(QWidget *view, double to, std::function<void()> done = nullptr);

    // The share sheet's answer: an alert for a share that went or failed.
    static void shareSheetState(int state, int target, const QString &error);
    // The answer of the share sheet of a page's second share action: an alert for a share that
    // went, failed or was cancelled; `loading` hears the end of the share (false) after each
    // state but its beginning, and its beginning (true).
    static void shareActionSheetState(int state, int target, const QString &error,
                                      const std::function<void(bool)> &loading);
    // A page's share sheet with its second share action's answers: the picture at the address
    // (kept in the picture cache under the name) goes with the content once it has come, or could
    // not be had, the sheet waiting for it without holding the page up; no address, no picture.
    // `loading` follows the share as for shareActionSheetState; nothing happens once `page` has gone.
    static void showShareSheet(QObject *page, SharingKit::Content content, const QString &pictureAddress,
                               const QString &pictureCacheName, const std::function<void(bool)> &loading);
    // The message of a failed share: the reasons a mail or text message could not go, else the
    // kit's own description.
    static QString shareFailureText(int target, int errorCode, const QString &description);
    // A direct share's answer: an alert with that title when it went.
    static std::function<void(int, int, const QString &)> directShareState(const QString &title);
};

// A page's comment composer built anew at each opening through the page's chrome builder: the
// one before goes, submit and cancel run the page's own actions, and the text gets the focus.
class CommentComposer
{
public:
    // False without a chrome builder on the page's stack.
    bool openNew(Page *page, std::function<void(Button *)> submit, std::function<void(Button *)> cancel);
    // Hides the composer and takes the keyboard away from its text.
    void close();
    QString text() const;

    QPointer<View> view;
    QPointer<TextView> textView;
};

// What the news page and its preview do for a reader alike: write a comment about the document
// shown, open its comment list, keep it as a favourite, and the alerts of the answers. Each
// writing opens a new composer, so a sent text is never offered again. Nobody logged in: the
// login page instead.
// The page stays the loaders' delegate and hands their answers on; the site and the document
// are read from the page when an action runs.
class DocumentNewsPageActions
{
public:
    // `alreadyFavourite` is the page's text for a document the user keeps already.
    template <class NewsPage>
    DocumentNewsPageActions(NewsPage *page, const QString &alreadyFavourite)
        : DocumentNewsPageActions(page, page, page, &page->site, &page->documentNewsOfThis, alreadyFavourite)
    {
    }
    DocumentNewsPageActions(Page *page, CommentDataDelegate *comments, UserFavoriteDataDelegate *favourites,
                            const SitePtr *site, const DocumentNewsPtr *news, const QString &alreadyFavourite);
    DocumentNewsPageActions(const DocumentNewsPageActions &) = delete;
    DocumentNewsPageActions &operator=(const DocumentNewsPageActions &) = delete;

    // Shows the composer over the page with its text focused.
    void openComposer();
    // Sends the composer's text as a comment about the document.
    void submitComment();
    // Puts the composer away.
    void closeComposer();
    // The alert of a comment's answer; the composer goes away.
    void commentAnswered(int resultCode);

    // The document's comment list, pushed on the page's stack.
    void openCommentList(CustomNavigationController *navigation) const;

    // Asks to keep the document among the user's favourites.
    void addFavourite() const;
    // The alert of a favourite's answer.
    void favouriteAnswered(int resultCode) const;
    static QString favouriteResultText(int resultCode, const QString &alreadyFavourite);

    // The login page's reference code when a news page asks for a user.
    static constexpr qint32 LoginReference = 6;

private:
    // The login page, pushed on the page's stack.
    void openLogin() const;

    Page *m_page;
    CommentDataDelegate *m_comments;
    UserFavoriteDataDelegate *m_favourites;
    const SitePtr *m_site;
    const DocumentNewsPtr *m_news;
    QString m_alreadyFavourite;
    CommentComposer m_composer;
};
