/*
 * Builds the view for one slider page: a button, a half-transparent black strip and three labels,
 * all children of one View. Nothing here gets a frame. Each part carries a tag (-10 for the strip,
 * -20, -30 and -40 for the labels), and the slider places the parts later by class and tag.
 */
#include "PicSliderPage.h"

#include "Button.h"
#include "Device.h"
#include "Fonts.h"
#include "Format.h"
#include "ImageObject.h"
#include "Images.h"
#include "Label.h"
#include "View.h"

namespace {
// Each label is a child of the page with a clear background and no frame of its own, so only its
// tag decides where it ends up.
Label *label(QWidget *page, const QString &text, double size, const QColor &colour, qint64 tag)
{
    auto *label = new Label(page);
    label->setText(text);
    label->setFont(Fonts::named(QStringLiteral("HelveticaNeue"), size));
    label->setTextColor(colour);
    label->setBackgroundColor(Qt::transparent);
    label->setTag(tag);
    return label;
}
}

QWidget *PicSliderPage::make(const PicSliderPtr &item, int index, int count, const QString &siteUrl)
{
    auto *page = new View(QRectF(0, 0, 0, 0), nullptr);
    auto *button = new Button(page);
    button->setTag(item ? qint64(item->PicSliderId) : 0);
    if (item) {
        // The title goes on the button's title label without becoming the button's shown
        // title: the caption strip shows it.
        button->setProperty("titleLabelText", item->PicSliderTitle);
        // A null or empty path leaves the button without a picture. Otherwise the address is the
        // site URL with the path appended as it is.
        if (!item->UploadFilePath.isNull() && !item->UploadFilePath.isEmpty())
            ImageObject::setImageForUIButton(siteUrl + item->UploadFilePath, button,
                                             Images::named(QStringLiteral("logo320_160")), true);
    }

    auto *strip = new View(QRectF(), page);
    strip->setBackgroundColor(QColor(0, 0, 0, 128));
    strip->setTag(-10);

    // Screens of 640 x 960 or 640 x 1136 pixels take the smaller fonts.
    const QSize pixels = Device::screenSize() * Device::screenScale();
    // The size is in pixels, points times scale. For example, 320 x 480 at scale 2 gives 640 x
    // 960, so the labels use 13 and 19. A 375 x 667 screen at scale 2 gives 750 x 1334, so they
    // use 17 and 23.
    const bool small = pixels == QSize(640, 960) || pixels == QSize(640, 1136);
    const QColor white = Format::GetColorWithHex(0xFFFFFF);
    label(page, item ? item->PicSliderTitle : QString(), small ? 13 : 17, white, -20);
    // The index counts from 0 and the number shown from 1. Page 0 of 5 reads "1" in red, then
    // "/5".
    label(page, QString::number(index + 1), small ? 19 : 23, Qt::red, -30);
    label(page, QStringLiteral("/%1").arg(count), small ? 19 : 23, white, -40);
    return page;
}
