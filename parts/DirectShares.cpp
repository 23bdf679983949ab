/*
 * Builds a strip of three picture buttons and turns each press into a direct share of the page's
 * content. shareStrip wires each button to one of the btnClickOf handlers through a member
 * pointer. Each handler calls shareDirectly with its own target number and alert title.
 * shareDirectly asks the subclass for directShareContent and does nothing while that is empty. The
 * outcome goes to ShareParts::directShareState, which shows an alert only on success.
 */
#include "DirectShares.h"

#include "BaseGen.h"
#include "Button.h"
#include "Format.h"
#include "Geometry.h"
#include "ImageView.h"
#include "Images.h"
#include "Screen.h"
#include "ShareParts.h"
#include "View.h"

View *DirectShares::shareStrip(QWidget *parent, double y)
{
    const double W = Screen::width();
    auto *strip = new View(QRectF(0, y, W, 0.35 * W), parent);
    strip->setObjectName(QStringLiteral("viewOfShareButton"));
    auto *background = new ImageView(strip);
    setFrame(background, QRectF(0, 0, W, 0.35 * W));
    background->setImage(Images::named(QStringLiteral("share4")));
    // Three equal squares with 40 free on each side and 30 between them. For W = 375, d = 78.33,
    // so the buttons start at 40, 148.33 and 256.67, and the last ends at 335, which is W − 40.
    const double d = float((W - 140) / 3);
    const struct
    {
        const char *picture;
        const char *name;
        void (DirectShares::*action)(Button *);
    } buttons[] = {{"share1", "btnWeibo", &DirectShares::btnClickOfbtnWeibo},
                   {"share2", "btnWx1", &DirectShares::btnClickOfbtnWx1},
                   {"share3", "btnWx2", &DirectShares::btnClickOfbtnWx2}};
    double x = 40;
    for (const auto &target : buttons) {
        auto *button = new Button(strip);
        button->setObjectName(QLatin1String(target.name));
        setFrame(button, QRectF(x, 30, d, d));
        BaseGen::plainButton(button, QLatin1String(target.picture));
        button->setBackgroundColor(Format::GetColorWithHex(0xffffff));
        // Each button captures its own member pointer, so each press calls that button's handler
        // on this object.
        button->addAction(Button::Event::TouchUpInside,
                          [this, action = target.action](Button *sender) { (this->*action)(sender); });
        x += d + 30;
    }
    strip->show();
    return strip;
}

void DirectShares::shareDirectly(int target, const QString &title)
{
    if (const std::optional<SharingKit::Content> content = directShareContent())
        SharingKit::share(target, *content, ShareParts::directShareState(title));
}

void DirectShares::btnClickOfbtnWeibo(Button *)
{
    shareDirectly(1, QStringLiteral("分享"));
}

void DirectShares::btnClickOfbtnWx1(Button *)
{
    shareDirectly(22, QStringLiteral("分享"));
}

void DirectShares::btnClickOfbtnWx2(Button *)
{
    shareDirectly(23, QStringLiteral("分享成功"));
}
