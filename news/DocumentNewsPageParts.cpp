#include "DocumentNewsPageParts.h"

#include "AlertMessage.h"
#include "AlertView.h"
#include "BaseGen.h"
#include "Button.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "ImageView.h"
#include "Images.h"
#include "Label.h"
#include "MainQueue.h"
#include "Screen.h"
#include "SharingKit.h"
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

Label *DocumentNewsPageParts::label(QWidget *parent, const QRectF &frame, const char *font, double size, qint64 colour)
{
    auto *made = new Label(frame, parent);
    made->setFont(Fonts::named(QLatin1String(font), size));
    made->setTextColor(Format::GetColorWithHex(colour));
    made->show();
    return made;
}

double DocumentNewsPageParts::bottomBarHeight()
{
    return Screen::isWide() ? 50 : 40;
}

View *DocumentNewsPageParts::bottomBar(QWidget *page, const BottomBarActions &actions)
{
    const double W = Screen::width();
    const double H = Screen::height();
    const double b = bottomBarHeight();
    auto *bar = new View(QRectF(0, Screen::isSystem7() ? H - b : H - b - 40, W, b), page);
    bar->setObjectName(QStringLiteral("viewOfBot"));
    bar->setBackgroundColor(Format::GetColorWithHex(0xf5f5f5));
    Button *back = pictureButton(bar, QRectF(0, 0, b, b), "d5");
    back->setObjectName(QStringLiteral("btnOfBotBack"));
    back->addAction(Button::Event::TouchUpInside, actions.back);
    Button *write = pictureButton(bar, QRectF(b, 0, Screen::isWide() ? 125 : 100, b), "d11");
    write->setObjectName(QStringLiteral("btnOfCommentCreate"));
    write->addAction(Button::Event::TouchUpInside, actions.write);
    Button *list = pictureButton(bar, QRectF(frameOf(write).right(), 0, b, b), "d10");
    list->setObjectName(QStringLiteral("btnOfComment"));
    list->addAction(Button::Event::TouchUpInside, actions.list);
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
    auto *strip = new View(QRectF(0, y, W, 0.35 * W), parent);
    strip->setObjectName(QStringLiteral("viewOfShareButton"));
    auto *background = new ImageView(strip);
    setFrame(background, QRectF(0, 0, W, 0.35 * W));
    background->setImage(Images::named(QStringLiteral("share4")));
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
    made->setTracking(false);
    made->setValue(qRound(value * 10));
    for (const auto &[text, x] : steps) {
        auto *step = new Label(QRectF(x, 60, labelWidth, 30), panel);
        step->setFont(Fonts::named(QStringLiteral("ArialMT"), 13));
        step->setTextColor(Format::GetColorWithHex(0x666666));
        step->setText(text);
    }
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
    fade(panel, 1);
}

void DocumentNewsPageParts::snapSlider(QSlider *slider, const std::function<double(double)> &snap)
{
    if (!slider)
        return;
    // Where the knob is now: the slider takes its value only after it has told of the release.
    const QSignalBlocker quiet(slider);
    slider->setValue(qRound(snap(slider->sliderPosition() / 10.0) * 10));
    slider->setSliderPosition(slider->value());
}

void DocumentNewsPageParts::hideFontSizePanel(View *panel)
{
    if (!panel)
        return;
    QPointer<View> faded = panel;
    fade(panel, 0, [faded] {
        if (faded)
            faded->hide();
    });
}

void DocumentNewsPageParts::fade(QWidget *view, double to, std::function<void()> done)
{
    // A view faded in fully loses its effect again, so that it is painted as any other view.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        effect->setOpacity(1);
        view->setGraphicsEffect(effect);
    }
    QPointer<QGraphicsOpacityEffect> target(effect);
    QPointer<QWidget> faded(view);
    MainQueue::postAfter(
        0.01,
        [target, faded, to, done = std::move(done)] {
            if (!target)
                return;
            auto *animation = new QPropertyAnimation(target, "opacity", target);
            animation->setDuration(MainQueue::scaledMilliseconds(0.7));
            animation->setEndValue(to);
            QObject::connect(animation, &QPropertyAnimation::finished, target, [target, faded, to, done] {
                if (done)
                    done();
                if (to >= 1)
                    MainQueue::post(
                        [target, faded] {
                            if (faded && target && faded->graphicsEffect() == target && target->opacity() >= 1)
                                faded->setGraphicsEffect(nullptr);
                        },
                        faded);
            });
            animation->start(QAbstractAnimation::DeleteWhenStopped);
        },
        view);
}

void DocumentNewsPageParts::shareSheetState(int state, int, const QString &error)
{
    if (state == SharingKit::Success)
        (new AlertView(QStringLiteral("分享成功"), QString(), nullptr, QStringLiteral("确定")))->show();
    else if (state == SharingKit::Fail)
        (new AlertView(QStringLiteral("分享失败"), error, nullptr, QStringLiteral("OK")))->show();
}

std::function<void(int, int, const QString &)> DocumentNewsPageParts::directShareState(const QString &title)
{
    return [title](int state, int, const QString &) {
        if (state == SharingKit::Success)
            AlertMessage::Show(title, QStringLiteral("分享成功"), QStringLiteral("关闭"));
    };
}
