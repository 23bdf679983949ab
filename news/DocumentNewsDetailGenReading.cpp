// The news page's reading size (a slider panel under the title bar, kept across starts) and
// its sharing (the share sheet, the strip of three targets, the web mode's title-bar button).
#include "DocumentNewsDetailGen.h"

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
#include "TesseraAttributedLabel.h"
#include "UserDefaults.h"
#include "View.h"

#include <QGraphicsOpacityEffect>
#include <QLocale>
#include <QPropertyAnimation>
#include <QSlider>
#include <QTimeZone>

namespace {
const char *const kFontSizeKey = "content_font_size";

// Fades the view to the opacity over 0.7 s after 0.01 s; `done` runs at the end. A view faded
// in fully loses its effect again, so that it is painted as any other view.
void fade(QWidget *view, double to, std::function<void()> done = nullptr)
{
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

void shareStateAlert(int state, int, const QString &error)
{
    if (state == SharingKit::Success)
        (new AlertView(QStringLiteral("分享成功"), QString(), nullptr, QStringLiteral("确定")))->show();
    else if (state == SharingKit::Fail)
        (new AlertView(QStringLiteral("分享失败"), error, nullptr, QStringLiteral("OK")))->show();
}
}

// ---------------------------------------------------------------------------------------------
// Reading size

void DocumentNewsDetailGen::getFontSize()
{
    const float stored = UserDefaults::objectForKey(QLatin1String(kFontSizeKey)).toFloat();
    contentFontSize = (stored >= 16 && stored <= 28) ? stored : (Screen::isWide() ? 22 : 19);
}

void DocumentNewsDetailGen::initViewOfSetFontSize()
{
    if (viewOfSetFontSize)
        return;
    const double W = Screen::width();
    const double top = titleBarHeight() + statusBand() - (Screen::isSystem7() ? 0 : 20);
    // Hidden in the page until asked for.
    viewOfSetFontSize = new View(QRectF(0, top, W, 100), this);
    viewOfSetFontSize->hide();
    viewOfSetFontSize->setObjectName(QStringLiteral("viewOfSetFontSize"));
    viewOfSetFontSize->setBackgroundColor(Qt::white);
    sliderOfFontSize = new QSlider(Qt::Horizontal, viewOfSetFontSize);
    sliderOfFontSize->setObjectName(QStringLiteral("sliderOfFontSize"));
    setFrame(sliderOfFontSize, QRectF(20, 25, W - 40, 20));
    // The slider counts in tenths of a point, so that a value between the steps can stand.
    sliderOfFontSize->setRange(160, 280);
    sliderOfFontSize->setTracking(false);
    sliderOfFontSize->setValue(qRound(contentFontSize * 10));
    connect(sliderOfFontSize, &QSlider::valueChanged, this, [this] { sliderValueChanged(sliderOfFontSize); });
    connect(sliderOfFontSize, &QSlider::sliderReleased, this, [this] { sliderDragUp(sliderOfFontSize); });
    const double q = (W - 40) / 4;
    const std::pair<const char *, double> steps[] = {
        {"最小", 20}, {"稍小", q + 15}, {"标准", 2 * q + 10}, {"稍大", 3 * q + 5}, {"最大", 4 * q}};
    for (const auto &[text, x] : steps) {
        auto *step = new Label(QRectF(x, 60, q, 30), viewOfSetFontSize);
        step->setFont(Fonts::named(QStringLiteral("ArialMT"), 13));
        step->setTextColor(Format::GetColorWithHex(0x666666));
        step->setText(QString::fromUtf8(text));
    }
}

void DocumentNewsDetailGen::btnClickOfSetFontSize(Button *)
{
    if (!viewOfSetFontSize)
        return;
    viewOfSetFontSize->show();
    viewOfSetFontSize->raise();
    fade(viewOfSetFontSize, 1);
}

double DocumentNewsDetailGen::snapFontSize(double v)
{
    if (v < 17.5)
        return 16;
    if (v > 17.5 && v < 20.5)
        return 19;
    if (v > 20.5 && v < 23.5)
        return 22;
    if (v > 23.5 && v < 26.5)
        return 25;
    if (v > 26.5)
        return 28;
    return v; // exactly between two steps: it stays
}

void DocumentNewsDetailGen::sliderValueChanged(QSlider *slider)
{
    if (!slider)
        return;
    // Where the knob is now: the slider takes its value only after it has told of the release.
    const QSignalBlocker quiet(slider);
    slider->setValue(qRound(snapFontSize(slider->sliderPosition() / 10.0) * 10));
    slider->setSliderPosition(slider->value());
}

void DocumentNewsDetailGen::sliderDragUp(QSlider *slider)
{
    if (!slider)
        return;
    sliderValueChanged(slider);
    contentFontSize = float(slider->value() / 10.0);
    UserDefaults::setObject(QLatin1String(kFontSizeKey), contentFontSize);
    if (m_labelContent) {
        m_labelContent->setFont(Fonts::named(QStringLiteral("ArialMT"), contentFontSize));
        recountContentSize();
    }
    QPointer<View> panel = viewOfSetFontSize;
    fade(viewOfSetFontSize, 0, [panel] {
        if (panel)
            panel->hide();
    });
}

// ---------------------------------------------------------------------------------------------
// Sharing

QString DocumentNewsDetailGen::shareAddress(const QString &siteUrl, const DocumentNews &news)
{
    const QDateTime published = news.PublishDate.toTimeZone(QTimeZone::systemTimeZone());
    const QString day = QLocale(QLocale::Chinese, QLocale::China).toString(published, QStringLiteral("yyyyMMdd"));
    return QStringLiteral("%1/h/%2/%3/%4_m.html").arg(siteUrl, QString::number(news.ChannelId), day,
                                                       QString::number(news.DocumentNewsId));
}

namespace {
SharingKit::Content shareRecord(const QString &siteUrl, const DocumentNews &news)
{
    SharingKit::Content content;
    content.text = news.DocumentNewsIntro;
    content.images = {Images::named(QStringLiteral("logo120"))};
    content.url = DocumentNewsDetailGen::shareAddress(siteUrl, news);
    content.title = news.DocumentNewsTitle;
    content.contentType = 0;
    return content;
}
}

void DocumentNewsDetailGen::buildShareStrip(double y)
{
    const double W = Screen::width();
    viewOfShareButton = new View(QRectF(0, y, W, 0.35 * W), scrollView ? scrollView->contentView() : this);
    viewOfShareButton->setObjectName(QStringLiteral("viewOfShareButton"));
    auto *background = new ImageView(viewOfShareButton);
    setFrame(background, QRectF(0, 0, W, 0.35 * W));
    background->setImage(Images::named(QStringLiteral("share4")));
    const double d = float((W - 140) / 3);
    const struct
    {
        const char *picture;
        const char *name;
        void (DocumentNewsDetailGen::*action)(Button *);
    } buttons[] = {{"share1", "btnWeibo", &DocumentNewsDetailGen::btnClickOfbtnWeibo},
                   {"share2", "btnWx1", &DocumentNewsDetailGen::btnClickOfbtnWx1},
                   {"share3", "btnWx2", &DocumentNewsDetailGen::btnClickOfbtnWx2}};
    double x = 40;
    for (const auto &spec : buttons) {
        auto *button = new Button(viewOfShareButton);
        button->setObjectName(QLatin1String(spec.name));
        setFrame(button, QRectF(x, 30, d, d));
        BaseGen::plainButton(button, QLatin1String(spec.picture));
        button->setBackgroundColor(Format::GetColorWithHex(0xffffff));
        button->addAction(Button::Event::TouchUpInside, [this, action = spec.action](Button *sender) {
            (this->*action)(sender);
        });
        x += d + 30;
    }
    viewOfShareButton->show();
}

void DocumentNewsDetailGen::btnClickOfbtnOfShare(Button *)
{
    if (!documentNewsOfThis)
        return;
    SharingKit::showShareActionSheet({}, shareRecord(site ? site->SiteUrl : QString(), *documentNewsOfThis),
                                     shareStateAlert);
}

void DocumentNewsDetailGen::shareDirectly(int target, const QString &title)
{
    if (!documentNewsOfThis)
        return;
    SharingKit::share(target, shareRecord(site ? site->SiteUrl : QString(), *documentNewsOfThis),
                      [title](int state, int, const QString &) {
                          if (state == SharingKit::Success)
                              AlertMessage::Show(title, QStringLiteral("分享成功"), QStringLiteral("关闭"));
                      });
}

void DocumentNewsDetailGen::btnClickOfbtnWeibo(Button *)
{
    shareDirectly(1, QStringLiteral("分享"));
}

void DocumentNewsDetailGen::btnClickOfbtnWx1(Button *)
{
    shareDirectly(22, QStringLiteral("分享"));
}

void DocumentNewsDetailGen::btnClickOfbtnWx2(Button *)
{
    shareDirectly(23, QStringLiteral("分享成功"));
}

void DocumentNewsDetailGen::btnClickOfTopShare(Button *)
{
    if (webUrl.isNull())
        return;
    if (imageOfShare.isNull())
        imageOfShare = Images::named(QStringLiteral("logo120"));
    SharingKit::Content content;
    content.text = webTitle;
    content.images = {imageOfShare};
    content.url = webUrl;
    content.title = webTitle;
    content.contentType = 0;
    SharingKit::showShareActionSheet({}, content, shareStateAlert);
}
