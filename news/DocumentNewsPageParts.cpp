/*
 * Builds the controls that the news page and its preview share, and carries out their reader
 * actions. The static helpers place each control by an absolute frame worked out from the screen's
 * width and height, and most of them return it already shown. The reading-size panel pairs a
 * slider counted in tenths of a point with snapToStep and the stored size, and fade shows and
 * hides it. The share helpers turn each share state into an alert and a loading flag.
 * DocumentNewsPageActions reads the site and the document through pointers into its page, sends
 * comments through a CommentComposer that is rebuilt at each opening, and sends favourites; anyone
 * not logged in gets the login page instead.
 */
#include "DocumentNewsPageParts.h"

#include "AlertMessage.h"
#include "AlertView.h"
#include "AppDelegate.h"
#include "BaseGen.h"
#include "Button.h"
#include "Comment.h"
#include "CommentData.h"
#include "CommentListGen.h"
#include "CustomNavigationController.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "ImageObject.h"
#include "ImageView.h"
#include "Images.h"
#include "Label.h"
#include "ListPage.h"
#include "Log.h"
#include "MainQueue.h"
#include "NavigationController.h"
#include "Page.h"
#include "Screen.h"
#include "SharingKit.h"
#include "TextView.h"
#include "UserDefaults.h"
#include "UserCentreLogin.h"
#include "UserData.h"
#include "UserFavoriteData.h"
#include "View.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPropertyAnimation>
#include <QSignalBlocker>
#include <QSlider>

Button *DocumentNewsPageParts::pictureButton(QWidget *parent, const QRectF &frame, const char *picture)
{
    auto *button = new Button(parent);
    setFrame(button, frame);
    BaseGen::plainButton(button, QLatin1String(picture));
    button->show();
    return button;
}

// Gives a shown label with the named font and a colour from a hex value such as 0x666666.
Label *DocumentNewsPageParts::label(QWidget *parent, const QRectF &frame, const char *font, double size, qint64 colour)
{
    auto *made = new Label(frame, parent);
    made->setFont(Fonts::named(QLatin1String(font), size));
    made->setTextColor(Format::GetColorWithHex(colour));
    made->show();
    return made;
}

// The bar's height, which is also the width of its square buttons.
double DocumentNewsPageParts::bottomBarHeight()
{
    return Screen::isWide() ? 50 : 40;
}

View *DocumentNewsPageParts::bottomBar(QWidget *page, const BottomBarActions &actions)
{
    const double W = Screen::width();
    const double H = Screen::height();
    const double b = bottomBarHeight();
    // The bar stands on the bottom edge on system 7, and 40 points higher otherwise.
    auto *bar = new View(QRectF(0, Screen::isSystem7() ? H - b : H - b - 40, W, b), page);
    bar->setObjectName(QStringLiteral("viewOfBot"));
    bar->setBackgroundColor(Format::GetColorWithHex(0xf5f5f5));
    Button *back = pictureButton(bar, QRectF(0, 0, b, b), "d5");
    back->setObjectName(QStringLiteral("btnOfBotBack"));
    back->addAction(Button::Event::TouchUpInside, actions.back);
    // The way out while the page still waits under its cover.
    if (auto *waiting = qobject_cast<ListPage *>(page))
        waiting->letThroughCover(back);
    // Buttons from the left are back, write and list, with write wider than the rest. On a narrow
    // screen where b is 40, back spans 0 to 40, write spans 40 to 140 and list spans 140 to 180.
    Button *write = pictureButton(bar, QRectF(b, 0, Screen::isWide() ? 125 : 100, b), "d11");
    write->setObjectName(QStringLiteral("btnOfCommentCreate"));
    write->addAction(Button::Event::TouchUpInside, actions.write);
    Button *list = pictureButton(bar, QRectF(frameOf(write).right(), 0, b, b), "d10");
    list->setObjectName(QStringLiteral("btnOfComment"));
    list->addAction(Button::Event::TouchUpInside, actions.list);
    // Share and favourite are counted from the right edge. On a 320-wide screen they start at 200
    // and 250.
    Button *share = pictureButton(bar, QRectF(W - 120, 0, b, b), "d6");
    share->setObjectName(QStringLiteral("btnOfShare"));
    share->setBackgroundColor(Format::GetColorWithHex(0xffffff));
    share->addAction(Button::Event::TouchUpInside, actions.share);
    Button *favourite = pictureButton(bar, QRectF(W - 70, 0, b, b), "d7");
    favourite->setObjectName(QStringLiteral("btnOfFav"));
    favourite->setBackgroundColor(Format::GetColorWithHex(0xffffff));
    favourite->addAction(Button::Event::TouchUpInside, actions.favourite);
    bar->show();
    return bar;
}

View *DocumentNewsPageParts::shareStrip(QWidget *parent, double y, const Action &weibo, const Action &chat,
                                        const Action &moments)
{
    const double W = Screen::width();
    // The strip is always 0.35 of the screen width high, so 112 points on a 320-wide screen.
    auto *strip = new View(QRectF(0, y, W, 0.35 * W), parent);
    strip->setObjectName(QStringLiteral("viewOfShareButton"));
    auto *background = new ImageView(strip);
    setFrame(background, QRectF(0, 0, W, 0.35 * W));
    background->setImage(Images::named(QStringLiteral("share4")));
    // Each button is d square. Three buttons with two 30-point gaps fill W − 100, which leaves 40
    // points at each side. On a 320-wide screen d is 60 and the buttons start at 40, 130 and 220.
    const double d = float((W - 140) / 3);
    const struct
    {
        const char *picture;
        const char *name;
        const Action &action;
    } buttons[] = {{"share1", "btnWeibo", weibo}, {"share2", "btnWx1", chat}, {"share3", "btnWx2", moments}};
    double x = 40;
    for (const auto &target : buttons) {
        auto *button = new Button(strip);
        button->setObjectName(QLatin1String(target.name));
        setFrame(button, QRectF(x, 30, d, d));
        BaseGen::plainButton(button, QLatin1String(target.picture));
        button->setBackgroundColor(Format::GetColorWithHex(0xffffff));
        button->addAction(Button::Event::TouchUpInside, target.action);
        // The next button starts one button width and one gap further on.
        x += d + 30;
    }
    strip->show();
    return strip;
}

View *DocumentNewsPageParts::fontSizePanel(QWidget *page, double smallest, double largest, float value,
                                           const QList<std::pair<QString, double>> &steps, double labelWidth,
                                           QSlider **slider)
{
    const double W = Screen::width();
    // The panel sits right under the title bar and status bar, 20 points higher except on system
    // 7.
    const double top = Screen::titleBarHeight() + Screen::statusBarHeight() - (Screen::isSystem7() ? 0 : 20);
    // Hidden in the page until asked for.
    auto *panel = new View(QRectF(0, top, W, 100), page);
    panel->hide();
    panel->setObjectName(QStringLiteral("viewOfSetFontSize"));
    panel->setBackgroundColor(Qt::white);
    auto *made = new QSlider(Qt::Horizontal, panel);
    made->setObjectName(QStringLiteral("sliderOfFontSize"));
    setFrame(made, QRectF(20, 25, W - 40, 20));
    // The slider counts in tenths of a point, so that a value between the steps can stand.
    made->setRange(qRound(smallest * 10), qRound(largest * 10));
    // Without tracking, the value moves only when the knob is released, so the size is taken once
    // per drag.
    made->setTracking(false);
    // A size of 19 sits at 190 on the slider, inside a range of 160 to 240 when the sizes run from
    // 16 to 24.
    made->setValue(qRound(value * 10));
    // Each step name is a label at its own x along a row 60 points down.
    for (const auto &[text, x] : steps) {
        auto *step = new Label(QRectF(x, 60, labelWidth, 30), panel);
        step->setFont(Fonts::named(QStringLiteral("ArialMT"), 13));
        step->setTextColor(Format::GetColorWithHex(0x666666));
        step->setText(text);
    }
    // The out-parameter may be null when the caller needs only the panel.
    if (slider)
        *slider = made;
    return panel;
}

void DocumentNewsPageParts::showFontSizePanel(View *panel)
{
    if (!panel)
        return;
    panel->show();
    panel->raise();
    // Reuses any opacity effect that a previous hide left at 0, so the panel fades in from
    // invisible.
    fade(panel, 1);
}

void DocumentNewsPageParts::snapSlider(QSlider *slider, const std::function<double(double)> &snap)
{
    if (!slider)
        return;
    // Where the knob is now: the slider takes its value only after it has told of the release.
    const QSignalBlocker quiet(slider);
    // Signals are blocked so that setting the snapped value does not report a change back. A knob
    // left at 183 reads as 18.3, snaps for example to 19, and is set to 190.
    slider->setValue(qRound(snap(slider->sliderPosition() / 10.0) * 10));
    // Brings the knob back in line with the snapped value.
    slider->setSliderPosition(slider->value());
}

void DocumentNewsPageParts::hideFontSizePanel(View *panel)
{
    if (!panel)
        return;
    // Guarded because the panel may be deleted before the fade ends.
    QPointer<View> faded = panel;
    fade(panel, 0, [faded] {
        if (faded)
            faded->hide();
    });
}

namespace {
// Where the reading size is kept; the news page and its preview share it.
const char *const kFontSizeKey = "content_font_size";
}

float DocumentNewsPageParts::storedFontSize(double smallest, double largest)
{
    const float stored = UserDefaults::objectForKey(QLatin1String(kFontSizeKey)).toFloat();
    // A stored size outside the range, or none at all, gives the screen's default instead.
    return (stored >= smallest && stored <= largest) ? stored : (Screen::isWide() ? 22 : 19);
}

double DocumentNewsPageParts::snapToStep(double value, std::initializer_list<double> steps,
                                         std::initializer_list<double> bounds)
{
    // One bound must separate each pair of neighbouring steps.
    Q_ASSERT(bounds.size() + 1 == steps.size());
    const double *step = steps.begin();
    const double *bound = bounds.begin();
    const qsizetype count = qsizetype(steps.size());
    // For example, with steps {16, 19, 22} and bounds {17.5, 20.5}, 18 falls in the middle stretch
    // and becomes 19, 21 becomes 22, and 17.5 matches no stretch and stays 17.5.
    for (qsizetype i = 0; i < count; ++i) {
        const bool aboveLower = i == 0 || value > bound[i - 1];
        const bool belowUpper = i == count - 1 || value < bound[i];
        if (aboveLower && belowUpper)
            return step[i];
    }
    return value; // right on a bound: it stays
}

// The slider must not be null here, because its value is read after the snap.
float DocumentNewsPageParts::keepFontSize(QSlider *slider, const std::function<double(double)> &snap)
{
    snapSlider(slider, snap);
    // A slider value of 190 is kept and returned as 19.
    const float size = float(slider->value() / 10.0);
    UserDefaults::setObject(QLatin1String(kFontSizeKey), size);
    return size;
}

// The animation has no start value, so it runs from the effect's current opacity to `to`.
void DocumentNewsPageParts::fade(QWidget *view, double to, std::function<void()> done)
{
    // A view faded in fully loses its effect again, so that it is painted as any other view.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
    // A view without an effect gets one at full opacity, so fading it to 1 changes nothing that
    // can be seen.
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        effect->setOpacity(1);
        view->setGraphicsEffect(effect);
    }
    // Both pointers are weak, so a view or effect that is deleted before the delayed step or the
    // animation's end is left alone.
    QPointer<QGraphicsOpacityEffect> target(effect);
    QPointer<QWidget> faded(view);
    MainQueue::postAfter(
        0.01,
        [target, faded, to, done = std::move(done)] {
            if (!target)
                return;
            // The animation is parented to the effect, so it is deleted along with it.
            auto *animation = new QPropertyAnimation(target, "opacity", target);
            animation->setDuration(MainQueue::scaledMilliseconds(0.7));
            animation->setEndValue(to);
            // `done` runs at the end of every fade, whichever way it went.
            QObject::connect(animation, &QPropertyAnimation::finished, target, [target, faded, to, done] {
                if (done)
                    done();
                if (to >= 1)
                    MainQueue::post(
                        [target, faded] {
                            // The effect is removed only if it is still the view's effect and
                            // still opaque, so a fade-out that started in the meantime keeps it.
                            if (faded && target && faded->graphicsEffect() == target && target->opacity() >= 1)
                                faded->setGraphicsEffect(nullptr);
                        },
                        faded);
            });
            animation->start(QAbstractAnimation::DeleteWhenStopped);
        },
        view);
}

// Any state other than success or failure shows nothing.
void DocumentNewsPageParts::shareSheetState(int state, int, const QString &error)
{
    if (state == SharingKit::Success)
        (new AlertView(QStringLiteral("分享成功"), QString(), nullptr, QStringLiteral("确定")))->show();
    else if (state == SharingKit::Fail)
        (new AlertView(QStringLiteral("分享失败"), error, nullptr, QStringLiteral("OK")))->show();
}

// The content is taken by value so that a picture can be added to this copy alone.
void DocumentNewsPageParts::showShareSheet(QObject *page, SharingKit::Content content, const QString &pictureAddress,
                                           const QString &pictureCacheName, const std::function<void(bool)> &loading)
{
    // Every sheet opened here reports through shareActionSheetState with the caller's loading
    // callback.
    const auto show = [loading](const SharingKit::Content &shared) {
        SharingKit::showShareActionSheet({}, shared, [loading](int state, int target, const QString &error) {
            shareActionSheetState(state, target, error, loading);
        });
    };
    // With no picture address, the sheet opens at once with the content as it is.
    if (pictureAddress.isEmpty()) {
        show(content);
        return;
    }
    ImageObject::getUIImageFromUrl(pictureAddress, pictureCacheName, page,
                                   [show, content](const QImage &image) mutable {
                                       // A picture that failed to load leaves the content without
                                       // images, and the sheet still opens.
                                       if (!image.isNull())
                                           content.images = {image};
                                       show(content);
                                   });
}

QString DocumentNewsPageParts::shareFailureText(int target, int errorCode, const QString &description)
{
    // Only error code 201 from mail or text messages gets the fixed list of reasons; every other
    // case passes the description through.
    if (target == SharingKit::Mail && errorCode == 201)
        return QStringLiteral("失败原因可能是：1、邮件应用没有设置帐号；2、设备不支持邮件应用；");
    if (target == SharingKit::Sms && errorCode == 201)
        return QStringLiteral("失败原因可能是：1、短信应用没有设置帐号；2、设备不支持短信应用；3、短信应用在iOS 7以上才能发送带附件的短信。");
    return description;
}

// The beginning of a share only raises the loading flag. Success, failure and cancel each show
// their own alert, and any state other than the beginning then lowers the flag.
void DocumentNewsPageParts::shareActionSheetState(int state, int target, const QString &error,
                                                  const std::function<void(bool)> &loading)
{
    if (state == SharingKit::Begin) {
        if (loading)
            loading(true);
        return;
    }
    if (state == SharingKit::Success)
        (new AlertView(QStringLiteral("分享成功"), QString(), nullptr, QStringLiteral("确定")))->show();
    else if (state == SharingKit::Fail)
        // The kit reports its errors by their text only.
        (new AlertView(QStringLiteral("分享失败"), shareFailureText(target, 0, error), nullptr, QStringLiteral("OK")))
            ->show();
    else if (state == SharingKit::Cancel)
        (new AlertView(QStringLiteral("分享已取消"), QString(), nullptr, QStringLiteral("确定")))->show();
    if (loading)
        loading(false);
}

std::function<void(int, int, const QString &)> DocumentNewsPageParts::directShareState(const QString &title)
{
    // Only success raises an alert; the target and the error text are ignored.
    return [title](int state, int, const QString &) {
        if (state == SharingKit::Success)
            AlertMessage::Show(title, QStringLiteral("分享成功"), QStringLiteral("关闭"));
    };
}

// ---------------------------------------------------------------------------------------------
// Comments and favourite

namespace {
// How the portal names a news document: among comments, and among favourites.
const quint64 kCommentTableType = 7;
const quint64 kFavouriteTableType = 2;
}

// Holds the page, its delegates and pointers to its site and document fields, so reads see the
// page's current values; all of them must outlive this object.
DocumentNewsPageActions::DocumentNewsPageActions(Page *page, CommentDataDelegate *comments,
                                                 UserFavoriteDataDelegate *favourites, const SitePtr *site,
                                                 const DocumentNewsPtr *news, const QString &alreadyFavourite)
    : m_page(page),
      m_comments(comments),
      m_favourites(favourites),
      m_site(site),
      m_news(news),
      m_alreadyFavourite(alreadyFavourite)
{
}

// Only logs when there is no page or no navigation stack to push the login page onto.
void DocumentNewsPageActions::openLogin() const
{
    // A page shown outside the navigation stack (the preview) has nowhere to push it.
    if (!m_page || !m_page->navigationController()) {
        Log::write(QStringLiteral("No login page: the news is not on the navigation stack"));
        return;
    }
    UserCentreLogin::openUserLoginGen(m_page, LoginReference);
}

// The previous composer view is hidden and deleted later, so the one built below is the only one
// left on screen.
bool CommentComposer::openNew(Page *page, std::function<void(Button *)> submit, std::function<void(Button *)> cancel)
{
    BaseGen *gen = CustomNavigationController::baseGenOf(page);
    if (!gen)
        return false;
    if (view) {
        view->hide();
        view->deleteLater();
    }
    // The page is both the parent and the owner passed to the builder; the new view and text are
    // read back from the builder's fields.
    gen->GenCommentCreate(page, page);
    view = gen->viewOfCommentCreate;
    textView = gen->tvCommentCreateContent;
    if (gen->btnCommentCreateSubmit)
        gen->btnCommentCreateSubmit->addAction(Button::Event::TouchUpInside, std::move(submit));
    if (gen->btnCommentCreateCancel)
        gen->btnCommentCreateCancel->addAction(Button::Event::TouchUpInside, std::move(cancel));
    if (view) {
        view->show();
        view->raise();
    }
    // Focus is set only if the text does not already have it.
    if (textView && !textView->hasFocus())
        textView->setFocus();
    return true;
}

void CommentComposer::close()
{
    if (view)
        view->hide();
    if (textView)
        textView->clearFocus();
}

QString CommentComposer::text() const
{
    return textView ? textView->toPlainText() : QString();
}

// The composer opens only for a logged-in user.
void DocumentNewsPageActions::openComposer()
{
    if (!UserData().getUserInfo()) {
        openLogin();
        return;
    }
    // Both actions capture this, so the page actions must outlive the composer's buttons.
    m_composer.openNew(m_page, [this](Button *) { submitComment(); }, [this](Button *) { closeComposer(); });
}

// Does nothing without a document. The user is checked again, so a session that ended after the
// composer opened leads to the login page.
void DocumentNewsPageActions::submitComment()
{
    const DocumentNewsPtr &news = *m_news;
    if (!news)
        return;
    const UserInfoPtr user = UserData().getUserInfo();
    if (!user) {
        openLogin();
        return;
    }
    // A fresh loader for each comment, whose delegate is the page.
    auto comments = std::make_shared<CommentData>();
    comments->delegate.reset(m_comments);
    auto comment = std::make_shared<Comment>();
    comment->TableId = news->DocumentNewsId;
    // The comment is tied to the document by its id and the portal's table type for news.
    comment->TableType = kCommentTableType;
    comment->Content = m_composer.text();
    comments->Create(*m_site, user, comment);
}

void DocumentNewsPageActions::closeComposer()
{
    m_composer.close();
}

// A result code of 1 or more counts as success; 0 or a negative code shows the failure text.
void DocumentNewsPageActions::commentAnswered(int resultCode)
{
    AlertMessage::Show(QStringLiteral("发表评论"),
                       resultCode >= 1 ? QStringLiteral("评论成功") : QStringLiteral("评论失败，请等待技术人员处理！"),
                       QStringLiteral("关闭"));
    closeComposer();
}

// Does nothing without a document or a navigation controller.
void DocumentNewsPageActions::openCommentList(CustomNavigationController *navigation) const
{
    const DocumentNewsPtr &news = *m_news;
    if (!news || !navigation)
        return;
    // The table id and type are written before the push; without an application delegate the list
    // is still pushed.
    if (AppDelegate *app = AppDelegate::shared()) {
        app->currentCommentTableId = news->DocumentNewsId;
        app->currentCommentTableType = kCommentTableType;
    }
    navigation->setNavigationBarHidden(true);
    navigation->pushViewController(new CommentListGen, false);
}

// The user is checked before the document, so a reader who is not logged in gets the login page
// even when no document is loaded.
void DocumentNewsPageActions::addFavourite() const
{
    const UserInfoPtr user = UserData().getUserInfo();
    if (!user) {
        openLogin();
        return;
    }
    const DocumentNewsPtr &news = *m_news;
    if (!news)
        return;
    auto favourites = std::make_shared<UserFavoriteData>();
    favourites->delegate.reset(m_favourites);
    // Sent under the portal's favourite table type for news, with an empty final argument.
    favourites->CreateOfAll(*m_site, user, kFavouriteTableType, news->DocumentNewsId, QString());
}

// Codes of 1 or more mean success, -6 gets the parameter-error text, -12 gets the page's own text,
// and any other code gets the generic failure text.
QString DocumentNewsPageActions::favouriteResultText(int resultCode, const QString &alreadyFavourite)
{
    if (resultCode >= 1)
        return QStringLiteral("收藏成功");
    if (resultCode == -6)
        return QStringLiteral("收藏失败，参数错误，请联系技术人员处理");
    if (resultCode == -12)
        return alreadyFavourite;
    return QStringLiteral("收藏失败，请联系技术人员");
}

// Shows the text for the code in an alert titled for favourites, with a close button.
void DocumentNewsPageActions::favouriteAnswered(int resultCode) const
{
    AlertMessage::Show(QStringLiteral("收藏操作"), favouriteResultText(resultCode, m_alreadyFavourite),
                       QStringLiteral("关闭"));
}
