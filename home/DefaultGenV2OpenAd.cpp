// The splash advertisement of the home page: a full-screen paging scroller over every page,
// a skip button on each picture, and a countdown.
#include "DefaultGenV2.h"

#include "Button.h"
#include "ChannelData.h"
#include "Clock.h"
#include "CustomNavigationController.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "ImageObject.h"
#include "Images.h"
#include "Label.h"
#include "PicSliderData.h"
#include "Screen.h"
#include "View.h"

#include <QTimer>

void DefaultGenV2::laodOpenAd()
{
    auto channel = std::make_shared<Channel>();
    channel->ChannelId = openAdChannelIdForHour(Clock::now().time().hour());
    picSliderData->GetList(site, channel, 10, -1, -1, true);
}

// Nothing happens until the splash answer has set picSliderOpenAdLoaded. After that the splash
// views are built, and the columns and channel menu are asked for. Only the first call that gets
// past the flag check sends those requests.
void DefaultGenV2::finishOpenAdLoaded()
{
    if (!picSliderOpenAdLoaded)
        return;
    initOpenAd();
    // A null collection and an empty one are handled alike: the paging view is taken down and the
    // page behind shows at once.
    if (picSliderCollectionsOfOpenAd && !picSliderCollectionsOfOpenAd->ArrayList.isEmpty()) {
        removeLoading();
        if (pagePhotosViewOfOpenAd)
            pagePhotosViewOfOpenAd->reloadData();
    } else if (pagePhotosViewOfOpenAd && pagePhotosViewOfOpenAd->parentWidget()) {
        pagePhotosViewOfOpenAd->hide();
        // Clearing the parent takes the view off the screen but keeps the pointer. The
        // parentWidget check stops a later pass from doing it again.
        pagePhotosViewOfOpenAd->setParent(nullptr);
    }
    // The columns and channels are asked for once.
    if (homeLoadingStarted)
        return;
    // The flag is set before the requests go out, so any later call returns above.
    homeLoadingStarted = true;
    initLeft();
    loadClientCloumnData();
    channelData->GetAllListBySiteId(site, 100, true);
}

// The host is the navigation controller when there is one, so the splash covers its bars too. Each
// of the two widgets is made only once, and later calls reuse it.
void DefaultGenV2::initOpenAd()
{
    QWidget *host = customNavigationController ? static_cast<QWidget *>(customNavigationController.data())
                                               : static_cast<QWidget *>(this);
    const double W = Screen::width();
    const double H = Screen::height();
    if (!pagePhotosViewOfOpenAd) {
        pagePhotosViewOfOpenAd =
            new PagePhotosView(QRectF(0, 0, W, H), static_cast<PagePhotosDataSource *>(this), true, 0, host);
        pagePhotosViewOfOpenAd->show();
        pagePhotosViewOfOpenAd->raise();
    }
    if (!timeLabel) {
        // The countdown label sits near the top-right corner, 100 points in from the right edge.
        timeLabel = new Label(QRectF(W - 100, 40, 50, 20), host);
        timeLabel->setFont(Fonts::named(QStringLiteral("ArialMT"), 21));
        timeLabel->setTextColor(Format::GetColorWithHex(0x000000));
        timeLabel->show();
        timeLabel->raise();
    }
}

quint64 DefaultGenV2::numberOfPages(qint64 tag)
{
    Q_UNUSED(tag);
    // The tag is ignored. The count is the number of splash items, and 0 before any answer.
    return picSliderCollectionsOfOpenAd ? quint64(picSliderCollectionsOfOpenAd->ArrayList.size()) : 0;
}

// Each call builds a new page holding a full-size button and a skip button. An index outside the
// items gives a page whose button has tag 0 and only stops the countdown.
QWidget *DefaultGenV2::imageAtIndex(int index, qint64 tag)
{
    Q_UNUSED(tag);
    const double W = Screen::width();
    auto *page = new View(QRectF(0, 0, 0, 0), nullptr);
    const PicSliderPtr item =
        (picSliderCollectionsOfOpenAd && index >= 0 && index < picSliderCollectionsOfOpenAd->ArrayList.size())
            ? picSliderCollectionsOfOpenAd->ArrayList.at(index)
            : nullptr;

    auto *button = new Button(page);
    // An item with a direct address opens it when tapped. Otherwise a tap only stops the
    // countdown, and the splash stays until skipped.
    if (item && !item->DirectUrl.isEmpty())
        button->addAction(Button::Event::TouchUpInside, [this](Button *sender) { btnClickOfPicSliderOpenAd(sender); });
    else
        button->addAction(Button::Event::TouchUpInside,
                          [this](Button *sender) { btnClickOfPicSliderOpenAdStopTime(sender); });
    // The tag carries PicSliderId so that the click handler can find the item again. A tag of 0 is
    // ignored there because of its "> 0" check.
    button->setTag(item ? qint64(item->PicSliderId) : 0);
    button->setAdjustsImageWhenHighlighted(false);
    if (item) {
        // Kept on the button's title label, not shown over the picture.
        button->setProperty("titleLabelText", item->PicSliderTitle);
        // The image address is the site address followed by the upload path. With no site, or no
        // path, the button keeps no image.
        if (!item->UploadFilePath.isNull() && !item->UploadFilePath.isEmpty() && site)
            ImageObject::setImageForUIButton(site->SiteUrl + item->UploadFilePath, button,
                                             Images::named(QStringLiteral("loading1")), true);
    }

    auto *skip = new Button(page);
    // The skip button is 70 points in from the right edge and 30 from the top.
    setFrame(skip, QRectF(W - 70, 30, 50, 50));
    skip->setImage(Images::named(QStringLiteral("SkipAd")));
    skip->setBackgroundColor(Qt::transparent);
    skip->setTag(-50);
    skip->setAdjustsImageWhenHighlighted(false);
    skip->addAction(Button::Event::TouchUpInside, [this](Button *sender) { btnClickOfEnterMainView(sender); });
    return page;
}

bool DefaultGenV2::isCountdownRunning() const
{
    return timer && timer->isActive();
}

void DefaultGenV2::handleTimer()
{
    // Each tick shows i and then lowers it by one. Starting from 3, the ticks show 3, 2 and 1, and
    // the fourth tick stops the timer and removes the splash.
    if (i > 0) {
        // A tick may come before the label exists (the splash answer is late): the number
        // is then simply not shown.
        if (timeLabel)
            timeLabel->setText(QString::number(i));
        --i;
        return;
    }
    if (timer)
        timer->stop();
    removeOpenAd();
}

void DefaultGenV2::removeOpenAd()
{
    // Both widgets are detached rather than deleted, and a repeated call does nothing.
    if (pagePhotosViewOfOpenAd && pagePhotosViewOfOpenAd->parentWidget()) {
        pagePhotosViewOfOpenAd->hide();
        pagePhotosViewOfOpenAd->setParent(nullptr);
    }
    if (timeLabel && timeLabel->parentWidget()) {
        timeLabel->hide();
        timeLabel->setParent(nullptr);
    }
}

void DefaultGenV2::btnClickOfEnterMainView(Button *sender)
{
    Q_UNUSED(sender);
    removeOpenAd();
}

void DefaultGenV2::btnClickOfPicSliderOpenAd(Button *sender)
{
    if (!sender)
        return;
    // The button is disabled first, so a second tap cannot push a second page.
    sender->setEnabled(false);
    if (sender->tag() > 0)
        picSliderClick(getPicSliderByPicSliderId(sender->tag(), picSliderCollectionsOfOpenAd));
}

void DefaultGenV2::btnClickOfPicSliderOpenAdStopTime(Button *sender)
{
    Q_UNUSED(sender);
    if (timer) {
        timer->stop();
        timer->deleteLater();
        // The pointer is cleared, so isCountdownRunning returns false and no later tick reaches
        // this timer.
        timer = nullptr;
    }
    if (timeLabel && timeLabel->parentWidget()) {
        timeLabel->hide();
        timeLabel->setParent(nullptr);
    }
}
