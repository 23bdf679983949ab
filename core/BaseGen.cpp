/*
 * Builds a page's chrome into a view the caller gives: the title bar, the home bottom bar, the
 * share panel and the comment composer. Each control is stored in a QPointer field of the builder,
 * so the caller can read it back right after the build and the field turns null once the widget is
 * destroyed. GenBar needs GenBarStrip to set viewOfTitleBar before it adds the right-hand buttons,
 * and GenTitleBar gets the builder from the page's navigation controller before it wires up the
 * back button and the title. Portal addresses also get device fields appended here, and the same
 * fields can be blanked for logs.
 */
#include "BaseGen.h"

#include "AddressEscaping.h"
#include "AppConfig.h"
#include "BaseData.h"
#include "Button.h"
#include "CustomNavigationController.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "ImageView.h"
#include "Images.h"
#include "Label.h"
#include "Md5Unit.h"
#include "Screen.h"
#include "TextView.h"
#include "View.h"
#include "WeChatLibrary.h"

#include <QRegularExpression>
#include <QUrl>

namespace {
// A divider: the "line2" picture stretched over the frame and shown at once.
ImageView *rule(const QRectF &frame, QWidget *parent)
{
    auto *line = new ImageView(parent);
    line->setImage(Images::named(QStringLiteral("line2")));
    setFrame(line, frame);
    line->show();
    return line;
}

// The picture keeps its aspect inside the frame and is not dimmed while pressed.
Button *pictureButton(const QRectF &frame, QWidget *parent, const QString &picture)
{
    auto *button = new Button(parent);
    setFrame(button, frame);
    button->setImage(Images::named(picture));
    button->setImageAspectFit(true);
    button->setAdjustsImageWhenHighlighted(false);
    button->show();
    return button;
}

// A white bold Arial title with no picture, not dimmed while pressed.
Button *textButton(const QRectF &frame, QWidget *parent, const QString &title, double fontSize)
{
    auto *button = new Button(parent);
    setFrame(button, frame);
    button->setTitle(title);
    button->setTitleColor(Format::GetColorWithHex(0xffffff));
    button->setFont(Fonts::named(QStringLiteral("Arial-BoldMT"), fontSize));
    button->setAdjustsImageWhenHighlighted(false);
    button->show();
    return button;
}

// A panel over the foot of the page, 200 high with a rule along its top.
View *panel(double top, QWidget *parent)
{
    const double W = Screen::width();
    auto *view = new View(QRectF(0, top, W, 200), parent);
    view->setBackgroundColor(Format::GetColorWithHexAlpha(0xffffff, 0.9));
    view->show();
    view->raise(); // on top of the parent's subviews
    rule(QRectF(0, 0, W, 1), view);
    return view;
}

// Unlike the picture and text buttons, this one dims when pressed: grey system-font title on a
// flat, square-cornered background.
Button *panelButton(const QRectF &frame, QWidget *parent, const QColor &background, const QString &title)
{
    auto *button = new Button(parent);
    setFrame(button, frame);
    button->setAdjustsImageWhenHighlighted(true);
    button->setCornerRadius(0);
    button->setBackgroundColor(background);
    button->setTitle(title);
    button->setTitleColor(Format::GetColorWithHex(0x999999));
    button->setFont(Fonts::system(17));
    button->show();
    return button;
}
}

// The same picture is set for Normal and Highlighted, so a press shows only as the dimming, never
// as a change of picture.
void BaseGen::plainButton(Button *button, const QString &picture)
{
    button->setAdjustsImageWhenHighlighted(true);
    button->setCornerRadius(0);
    button->setBackgroundColor(Qt::transparent);
    button->setBackgroundImage(Images::named(picture), Button::State::Normal);
    button->setBackgroundImage(Images::named(picture), Button::State::Highlighted);
}

void BaseGen::GenBarStrip(QWidget *parentView, const QString &backPicture, const QColor &titleColour)
{
    const double W = Screen::width();
    const double H = Screen::titleBarHeight();
    // The bar sits 20 below the parent's top when Screen::isSystem7() holds and 20 above it
    // otherwise.
    viewOfTitleBar = new View(QRectF(0, Screen::isSystem7() ? 20 : -20, W, H), parentView);
    viewOfTitleBar->show();

    btnOfBack = new Button(viewOfTitleBar);
    // The width comes from Screen::pick for the screen size. At height H - 11 starting at y 5, the
    // button leaves 6 free under it.
    setFrame(btnOfBack, QRectF(10, 5, Screen::pick(66, 58, 48), H - 11));
    plainButton(btnOfBack, backPicture);
    btnOfBack->show();

    // The label spans the whole bar, so the title is centred on the screen, not between the
    // buttons.
    labelOfTitle = new Label(QRectF(0, 0, W, H), viewOfTitleBar);
    labelOfTitle->setFont(Fonts::named(QStringLiteral("ArialMT"), Screen::pick(21, 17, 13)));
    labelOfTitle->setTextColor(titleColour);
    labelOfTitle->setAlignment(Qt::AlignCenter);
    labelOfTitle->show();
}

void BaseGen::GenBar(QObject *, QWidget *parentView)
{
    if (!parentView)
        return;
    const double W = Screen::width();
    // S is the side of each right-hand square, the same as the back button's height. With W 375
    // and a bar 44 high, S is 33, refresh sits at x 332 and share at 299.
    const double S = Screen::titleBarHeight() - 11;
    GenBarStrip(parentView, QStringLiteral("arrow4"), Format::GetColorWithHex(0x333333));

    btnOfSetFontSize = new Button(viewOfTitleBar);
    setFrame(btnOfSetFontSize, QRectF(W - 10 - S, 5, S, S));
    plainButton(btnOfSetFontSize, QStringLiteral("aa"));
    btnOfSetFontSize->hide();

    btnOfTopShare = new Button(viewOfTitleBar);
    setFrame(btnOfTopShare, QRectF(W - 20 - 2 * S, 5, S, S));
    plainButton(btnOfTopShare, QStringLiteral("share5"));
    btnOfTopShare->hide();

    btnOfRefresh = new Button(viewOfTitleBar);
    // Refresh takes the same frame as the font-size button. All three start hidden, so the page
    // decides which of them appear.
    setFrame(btnOfRefresh, QRectF(W - 10 - S, 5, S, S));
    plainButton(btnOfRefresh, QStringLiteral("refresh"));
    btnOfRefresh->hide();

    // A 0.5-high rule at y 5 + S + 5, with the same 5 gap under the buttons as above them.
    rule(QRectF(0, 5 + S + 5, W, 0.5), viewOfTitleBar);

    // Each control is named after its field, so findChild can reach it by that name.
    viewOfTitleBar->setObjectName(QStringLiteral("viewOfTitleBar"));
    labelOfTitle->setObjectName(QStringLiteral("labelOfTitle"));
    const std::pair<Button *, const char *> named[] = {{btnOfBack, "btnOfBack"},
                                                       {btnOfSetFontSize, "btnOfSetFontSize"},
                                                       {btnOfTopShare, "btnOfTopShare"},
                                                       {btnOfRefresh, "btnOfRefresh"}};
    for (const auto &[button, name] : named)
        button->setObjectName(QLatin1String(name));
}

BaseGen *BaseGen::GenTitleBar(Page *page, const QString &title, std::function<void(Button *)> back)
{
    BaseGen *gen = CustomNavigationController::baseGenOf(page);
    if (!gen)
        return nullptr;
    // The page is both the unused object argument and the parent. Every call overwrites the
    // title-bar fields, so an earlier page's bar stays reachable only through its own widgets.
    gen->GenBar(page, page);
    // Both are QPointers and may already be null if the built widgets were destroyed.
    if (gen->btnOfBack)
        gen->btnOfBack->addAction(Button::Event::TouchUpInside, std::move(back));
    if (gen->labelOfTitle)
        gen->labelOfTitle->setText(title);
    return gen;
}

void BaseGen::GenBotNav(QObject *, QWidget *parentView)
{
    // The bar is built only once while it lives. If its parent destroys it, the QPointer turns
    // null and the next call builds it again.
    if (backViewOfBot || !parentView)
        return;
    const double W = Screen::width();
    const double Hs = Screen::height();
    const double H = Screen::pick(45, 40, 35);
    const double p = Screen::pick(7, 6, 5);
    const double s = H - p;
    const double fontSize = Screen::pick(19, 17, 15);
    // w2 splits the width left after the two side squares and the H-wide centre button between the
    // two text buttons. With W 375, H 45 and p 7: s = 38 and w2 = (375 - 76 - 45) / 2 = 127.
    const double w2 = (W - 2 * s - H) / 2;

    // The bar sits flush with the bottom on Screen::isSystem7(), otherwise 20 higher.
    backViewOfBot = new View(QRectF(0, Screen::isSystem7() ? Hs - H : Hs - H - 20, W, H), parentView);
    backViewOfBot->setBackgroundColor(Qt::white);
    backViewOfBot->show();
    (new View(QRectF(0, 0, W, p), backViewOfBot))->show();
    auto *strip = new View(QRectF(0, p, W, s), backViewOfBot);
    strip->setBackgroundColor(Format::GetColorWithHex(0x616161));
    strip->show();

    btnBot1 = pictureButton(QRectF(0, 0, s, s), strip, QStringLiteral("b1"));
    btnBot2 = textButton(QRectF(s, 0, w2, s), strip, QStringLiteral("政务"), fontSize);
    // The centre button belongs to backViewOfBot, not the strip, and is H square from y 0, so it
    // rises p above the strip. Its x still lines up, because the strip starts at x 0.
    btnBot3 = pictureButton(QRectF(s + w2, 0, H, H), backViewOfBot, QStringLiteral("b2"));
    btnBot4 = textButton(QRectF(s + w2 + H, 0, w2, s), strip, QStringLiteral("生活"), fontSize);
    btnBot5 = pictureButton(QRectF(W - s, 0, s, s), strip, QStringLiteral("b3"));
    // Named as their fields, so that a person's taps can be driven in tests.
    backViewOfBot->setObjectName(QStringLiteral("backViewOfBot"));
    const std::pair<Button *, const char *> named[] = {
        {btnBot1, "btnBot1"}, {btnBot2, "btnBot2"}, {btnBot3, "btnBot3"}, {btnBot4, "btnBot4"}, {btnBot5, "btnBot5"}};
    for (const auto &[button, name] : named)
        button->setObjectName(QLatin1String(name));
}

void BaseGen::GenShare(QObject *, QWidget *parentView)
{
    if (!parentView)
        return;
    const double W = Screen::width();
    // The panel is 200 high, so at height - 200 it covers the bottom of the screen.
    viewOfShareBack = panel(Screen::height() - 200, parentView);
    // Cancel fills the bottom 50 of the panel.
    btnCancelShare = panelButton(QRectF(0, 150, W, 50), viewOfShareBack, Format::GetColorWithHex(0xf5f5f5),
                                 QStringLiteral("取消"));
    // The lambda parents each button to viewOfShareBack, so that field must be set first, as it is
    // just above.
    auto wx = [this](const QRectF &frame, const QString &picture) {
        auto *button = new Button(viewOfShareBack);
        setFrame(button, frame);
        plainButton(button, picture);
        button->setBackgroundColor(Format::GetColorWithHex(0xffffff));
        button->show();
        return button;
    };
    // Two 48-square buttons, 20 apart along the top.
    btnWx1 = wx(QRectF(20, 10, 48, 48), QStringLiteral("weixin1"));
    btnWx2 = wx(QRectF(88, 10, 48, 48), QStringLiteral("weixin2"));
}

// The message carries the thumbnail only when an image was given. bText false sends it as a
// webpage rather than as text. The scene is passed through unchanged.
void BaseGen::WxShareSendLinkContent(int scene, const QString &title, const QString &description, const QImage &image,
                                     const QString &linkUrl)
{
    WeChatLibrary::SendMessageRequest request;
    request.message.title = title;
    request.message.description = description;
    if (!image.isNull())
        request.message.setThumbImage(image);
    request.message.mediaObject.webpageUrl = linkUrl;
    request.message.mediaTagName = QStringLiteral("WECHAT_TAG_JUMP_SHOWRANK");
    request.bText = false;
    request.scene = scene;
    WeChatLibrary::sendReq(request);
}

void BaseGen::GenCommentCreate(QObject *, QWidget *parentView)
{
    if (!parentView)
        return;
    const double W = Screen::width();
    // The same 200-high panel, placed so that its bottom edge is 260 above the screen's bottom.
    viewOfCommentCreate = panel(Screen::height() - 460, parentView);
    // Submit and cancel each take half the panel's width along its bottom 50.
    btnCommentCreateSubmit = panelButton(QRectF(0, 150, W / 2, 50), viewOfCommentCreate,
                                         Format::GetColorWithHex(0xf5f5f5), QStringLiteral("提 交"));
    btnCommentCreateCancel = panelButton(QRectF(W / 2, 150, W / 2, 50), viewOfCommentCreate,
                                         Format::GetColorWithHex(0xe5e5e5), QStringLiteral("取 消"));
    // The text view fills the panel above the buttons, with a 5 margin; 5 + 145 ends at 150, where
    // the buttons start.
    tvCommentCreateContent = new TextView(viewOfCommentCreate);
    setFrame(tvCommentCreateContent, QRectF(5, 5, W - 10, 145));
    tvCommentCreateContent->setFont(Fonts::named(QStringLiteral("HelveticaNeue"), 19));
    tvCommentCreateContent->show();
    viewOfCommentCreate->setObjectName(QStringLiteral("viewOfCommentCreate"));
    btnCommentCreateSubmit->setObjectName(QStringLiteral("btnCommentCreateSubmit"));
    btnCommentCreateCancel->setObjectName(QStringLiteral("btnCommentCreateCancel"));
    tvCommentCreateContent->setObjectName(QStringLiteral("tvCommentCreateContent"));
}

QString BaseGen::GenAppendStringOfUUIDForUrl(const QString &address)
{
    // Every early return hands back the address unchanged.
    QString decorated = address;
    // Any "device_id" anywhere in the text counts, so the fields are never appended twice.
    if (address.isEmpty() || address.contains(QLatin1String("device_id")))
        return decorated;
    const QString root = AppConfig::value(QStringLiteral("RootUrl"));
    if (root.isEmpty())
        return decorated;
    // Only the portal's own pages: same scheme and host as the root, path under its path. An
    // address that merely holds the root's text elsewhere gets nothing.
    const QUrl rootUrl(root);
    const QUrl url(address);
    if (!url.isValid() || url.scheme().compare(rootUrl.scheme(), Qt::CaseInsensitive) != 0
        || url.host().compare(rootUrl.host(), Qt::CaseInsensitive) != 0 || url.port() != rootUrl.port()
        || !url.path().startsWith(rootUrl.path()))
        return decorated;

    const QString deviceId = BaseData::DeviceIdText();
    // As in the request form: no usable key, an empty id; the digest does not need the key.
    const QString first = escapeForAddress(BaseData::DeviceIdCipherText());
    const QString second = escapeForAddress(Md5Unit::Md5HexDigest(deviceId));
    // The separator depends on whether a query exists: "…/a?x=1" becomes
    // "…/a?x=1&device_id=…&key_2=…", and "…/a" takes "?" instead.
    decorated += (address.contains(QLatin1Char('?')) ? QStringLiteral("&device_id=%1&key_2=%2")
                                                     : QStringLiteral("?device_id=%1&key_2=%2"))
                     .arg(first, second);
    return decorated;
}

QString BaseGen::withoutDeviceId(const QString &address)
{
    // The name and "=" are captured and kept, and the value up to the next "&" or "#" becomes "…".
    // For example, "a?device_id=X&key_2=Y" becomes "a?device_id=…&key_2=…". Being static, the
    // pattern is compiled only once.
    static const QRegularExpression values(QStringLiteral("((?:device_id|key_2)=)[^&#]*"));
    QString out = address;
    out.replace(values, QStringLiteral("\\1…"));
    return out;
}
